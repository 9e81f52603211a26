import QtQuick
import QtQuick.Templates as T
import Noravel

// The background of a list row that is one button: tinted while it is the list's focused
// row or under the mouse, a divider along its bottom, the focus ring inside its edge.
Rectangle {
    id: root
    // Any button kind of the styles (a swipe row too): the templates' type.
    property T.AbstractButton control
    // The row is the list's current one and the list has the keyboard.
    property bool current: false
    property color baseColor: "transparent"
    property color dividerColor: Theme.separator

    color: current ? Qt.rgba(0.31, 0.35, 0.17, 0.10)
         : control && control.hovered ? Qt.rgba(0.31, 0.35, 0.17, 0.05) : baseColor
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: root.dividerColor
    }
    FocusRing {
        control: root.control
        anchors.margins: 2
    }
}
