import QtQuick
import Noravel

// The outline a control shows while it has keyboard focus from the keyboard.
Rectangle {
    property var control
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -2
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: Theme.focusRing
    visible: control !== null && control.visualFocus
}
