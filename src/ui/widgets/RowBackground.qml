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

    // Where the divider runs; the surah list draws it above every row but the first.
    property bool dividerOnTop: false
    property bool dividerVisible: true
    // Without it the row shows no ring of its own (the surah row draws its ring above its
    // content instead).
    property bool ring: true

    color: current ? Theme.rowCurrent
         : control && control.hovered ? Theme.rowHover : baseColor
    Rectangle {
        visible: root.dividerVisible
        anchors.left: parent.left
        anchors.right: parent.right
        y: root.dividerOnTop ? 0 : parent.height - height
        height: 1
        color: root.dividerColor
    }
    FocusRing {
        control: root.ring ? root.control : null
        anchors.margins: 2
    }
    // The list's current row, outlined as a focused control is: the wash alone is too faint.
    Rectangle {
        objectName: "currentRowOutline"
        anchors.fill: parent
        anchors.margins: 2
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Theme.focusRing
        visible: root.current && root.ring && !(root.control && root.control.visualFocus)
    }
}
