pragma ComponentBehavior: Bound
import QtQuick
import Noravel

// What the reader's first frame shows around its list, drawn the plainest way: the title bar
// (the back picture, the title), the position indicators on the left and the tools on the
// right, with their separators, over the reader's page colour. The same texts in the same
// text styles, the same pictures decoded at the same sizes and tinted alike, at the same
// places; no controls, no focus, no input. The list itself is a FloorList above it.
Item {
    id: page
    // The surah's name and the row the reader opens at, for the title and the indicators.
    property string name
    property int page: 0
    property int juz: 0
    property int verse: 0
    // Numbers in the program's digits.
    property var digits: n => String(n)

    Rectangle {
        anchors.fill: parent
        color: Theme.readerPage
    }

    Rectangle {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: Theme.page
        // The back control's picture: 26 px in a 44 px button, 8 px from the edge.
        Image {
            x: 8 + (44 - 26) / 2
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            sourceSize: Qt.size(26, 26)
            source: Assets.tinted(Assets.back, Theme.primary, "srcIn")
        }
        Text {
            anchors.centerIn: parent
            text: "\u200Fسورة " + page.name
            font: Theme.readerTitle
            color: Theme.dark
        }
        Line { anchors.bottom: parent.bottom; width: parent.width; height: 0.5 }
    }

    Column {
        id: indicators
        anchors.top: titleBar.bottom
        width: 120
        Indicator { label: "صفحه"; number: page.page }
        Indicator { label: "جزء"; number: page.juz }
        Indicator { label: "آیه"; number: page.verse }
    }
    Line { x: 120; anchors.top: titleBar.bottom; anchors.bottom: parent.bottom; width: 0.5 }

    Line { x: tools.x - 0.5; anchors.top: titleBar.bottom; anchors.bottom: parent.bottom; width: 0.5 }
    Column {
        id: tools
        anchors.top: titleBar.bottom
        anchors.right: parent.right
        width: 120
        Tool { image: Assets.language; label: "نوع پخش" }
        Line { width: parent.width; height: 1 }
        Item { width: 1; height: 10 }
        Column {
            width: parent.width
            spacing: 4
            // A picture control: the picture with 4 px around it.
            Picture { anchors.horizontalCenter: parent.horizontalCenter; source: Assets.increase; tint: Theme.toolIcon }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u200Fاندازه متن"
                font: Theme.caption
                color: Theme.primary
            }
            Picture { anchors.horizontalCenter: parent.horizontalCenter; source: Assets.decrease; tint: Theme.toolIcon }
        }
        Item { width: 1; height: 10 }
        Line { width: parent.width; height: 1 }
        Tool { image: Assets.play; label: "پخش صوت" }
        Line { width: parent.width; height: 1 }
        // The speed the program shows at its default.
        Tool { heading: "1.0X"; label: "سرعت پخش" }
        Line { width: parent.width; height: 1 }
        Tool { image: Assets.download; label: "دانلود تمام آیات" }
        Line { width: parent.width; height: 1 }
    }

    component Line: Rectangle {
        color: Theme.separator
    }
    // A 32 px picture decoded at twice its size, in its own colour or tinted.
    component Picture: Item {
        id: picture
        property url source
        property color tint: "transparent"
        width: 32 + 8
        height: image.height + 8
        Image {
            id: image
            x: 4
            y: 4
            width: 32
            height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : width
            sourceSize.width: 64
            source: picture.tint.a > 0 ? Assets.tinted(picture.source, picture.tint, "srcIn") : picture.source
        }
    }
    component Indicator: Item {
        id: indicator
        property string label
        property int number
        width: 120
        height: text.implicitHeight + 24
        Text {
            id: text
            anchors.centerIn: parent
            text: "\u200F" + indicator.label + "\n" + page.digits(indicator.number)
            font: Theme.indicator
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
        }
        Line { anchors.bottom: parent.bottom; width: parent.width; height: 0.5 }
    }
    component Tool: Item {
        id: tool
        property url image
        property string heading
        property string label
        width: 120
        height: column.implicitHeight + 20
        Column {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: String(tool.image).length > 0
                width: 32
                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : width
                sourceSize.width: 64
                source: Theme.picture.a > 0 && String(tool.image).length > 0
                        ? Assets.tinted(tool.image, Theme.picture, "srcIn") : tool.image
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tool.heading.length > 0
                text: tool.heading
                font: Theme.bodyStrong
                color: Theme.primary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u200F" + tool.label
                font: Theme.caption
                color: Theme.primary
            }
        }
    }
}
