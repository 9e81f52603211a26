import QtQuick
import QtQuick.Window
import NoravelBench
import Noravel

// The floor window: a start page with one button, whose click reads the rows from the
// database and shows them in a FloorList where the screen under measure shows its list; with
// `page` set, inside a FloorPage where the screen's page stands (what the reader draws around
// its list).
Window {
    id: scene
    width: 1280
    height: 720
    color: "white"
    // Set before showing: where the list goes, what it shows, and how.
    property rect listRect: Qt.rect(0, 0, width, height)
    property string arabicFamily
    property string persianFamily
    property real fontSize: 18
    property int chapter: 2
    property int openAt: -1
    property bool page: false
    property rect pageRect: Qt.rect(0, 0, width, height)

    FloorRows { id: rows }

    // The start page names the button in both fonts, as the program's page before the list
    // has drawn text in them, and in the program's own family (at a size the reader's page
    // does not use), as the program's page has drawn its labels in it; and it shows a
    // picture, as the program's page does before the reader opens (so that the renderer has
    // made what it draws pictures with before the click on both sides).
    Rectangle {
        objectName: "floorButton"
        x: 100
        y: 100
        width: 300
        height: 70
        color: "#50582C"
        visible: !loader.active
        Column {
            anchors.centerIn: parent
            Text { text: "\u200Fسوره"; color: "white"; font.family: scene.arabicFamily; font.pixelSize: 20 }
            Text { text: "\u200Fباز کن"; color: "white"; font.family: scene.persianFamily; font.pixelSize: 14 }
            Text { text: "\u200Fفهرست"; color: "white"; font.family: Theme.defaultFamily; font.pixelSize: 16 }
        }
        Image {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.rightMargin: 12
            width: 24
            height: 24
            sourceSize: Qt.size(24, 24)
            source: Assets.tinted(Assets.menu, "white", "srcIn")
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                rows.loadSurah(scene.chapter)
                pageLoader.active = scene.page
                loader.active = true
            }
        }
    }

    Loader {
        id: pageLoader
        active: false
        x: scene.pageRect.x
        y: scene.pageRect.y
        width: scene.pageRect.width
        height: scene.pageRect.height
        sourceComponent: FloorPage {
            readonly property int row: Math.max(0, scene.openAt)
            name: rows.name
            page: rows.pageAt(row)
            juz: rows.juzAt(row)
            verse: row + 1
            digits: n => rows.digits(n)
        }
    }

    Loader {
        id: loader
        active: false
        x: scene.listRect.x
        y: scene.listRect.y
        width: scene.listRect.width
        height: scene.listRect.height
        sourceComponent: FloorList {
            model: rows
            arabicFamily: scene.arabicFamily
            persianFamily: scene.persianFamily
            fontSize: scene.fontSize
            openAt: scene.openAt
        }
    }
}
