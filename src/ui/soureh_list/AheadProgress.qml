import QtQuick
import Noravel

// How much of a download ahead is done, 0 to 1, filling from the right as the text runs.
Rectangle {
    id: root
    property real value: 0
    implicitHeight: 8
    radius: height / 2
    color: Theme.separator
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "پیشرفت دانلود"

    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * Math.max(0, Math.min(1, root.value))
        radius: parent.radius
        color: Theme.primary
    }
}
