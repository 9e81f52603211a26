import QtQuick
import QtQuick.Window
import NoravelBench

// The floor window: a start page with one button, whose click reads the rows from the
// database and shows them in a FloorList where the screen under measure shows its list.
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

    FloorRows { id: rows }

    // The start page names the button in both fonts, as the program's page before the list
    // has drawn text in them.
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
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                rows.loadSurah(scene.chapter)
                loader.active = true
            }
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
