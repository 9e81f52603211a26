pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import NoravelBench

// The floor of the surah-list filter: a text field and a list of the names, filtered
// synchronously when a 500 ms pause in typing ends.
Window {
    id: scene
    width: 1280
    height: 720
    color: "white"
    property string family

    FloorRows {
        id: rows
        Component.onCompleted: filterNames("")
    }

    TextInput {
        id: field
        objectName: "floorFilter"
        x: 16
        y: 16
        width: parent.width - 32
        height: 40
        focus: true
        font.family: scene.family
        font.pixelSize: 18
        horizontalAlignment: TextInput.AlignRight
        onTextChanged: debounce.restart()
    }
    Timer {
        id: debounce
        interval: 500
        onTriggered: rows.filterNames(field.text)
    }
    ListView {
        objectName: "floorList"
        anchors.fill: parent
        anchors.topMargin: 64
        clip: true
        model: rows
        delegate: Text {
            required property string arabicLine
            width: ListView.view.width
            height: 71
            text: arabicLine
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: scene.family
            font.pixelSize: 20
        }
    }
}
