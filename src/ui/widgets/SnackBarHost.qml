import QtQuick
import Noravel

// The application-wide messenger: shows the snack-bar queue's current message at the
// bottom of the window. The queue decides how long each message stays.
Item {
    id: root
    property var queue: Helpers.snackBars
    // Kept while the bar slides away, so it does not empty before it has gone.
    property string shownText: ""
    Connections {
        target: root.queue
        function onCurrentChanged() {
            if (root.queue.showing)
                root.shownText = root.queue.current
        }
    }

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: bar.height
    clip: true
    z: 1000

    Rectangle {
        id: bar
        objectName: "snackBar"
        width: parent.width
        height: message.implicitHeight + 28
        color: Theme.dark
        y: root.queue.showing ? 0 : height
        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        Text {
            id: message
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.shownText
            color: Theme.onDark
            font: Theme.body
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WordWrap
        }
    }
}
