pragma ComponentBehavior: Bound
import QtQuick

// The floor of every ayah list: a plain ListView, two Text items a row, in the fonts and
// sizes the screen under measure uses, with the same row padding (so as many rows fit).
// The flick settings are the reader's, so that a fling covers the same distance per frame.
ListView {
    id: list
    objectName: "floorList"
    property string arabicFamily
    property string persianFamily
    property real fontSize: 18
    // Row to open at (-1: the top).
    property int openAt: -1

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickDeceleration: 3000
    maximumFlickVelocity: 6000
    Component.onCompleted: if (openAt >= 0) positionViewAtIndex(openAt, ListView.Beginning)

    delegate: Item {
        id: row
        required property string arabicLine
        required property string translation
        width: ListView.view.width
        implicitHeight: column.implicitHeight + 24
        height: implicitHeight
        Column {
            id: column
            x: 16
            y: 12
            width: row.width - 32
            spacing: 8
            Text {
                width: parent.width
                text: "\u200F" + row.arabicLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: list.arabicFamily
                font.pixelSize: list.fontSize
            }
            Text {
                width: parent.width
                text: "\u200F" + row.translation
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: list.persianFamily
                font.pixelSize: list.fontSize
            }
        }
    }
}
