import QtQuick
import QtQuick.Controls
import Noravel

// One row of a single-choice list: the mark at the left, the label at the right. The row
// never selects itself; the owner sets groupValue. The mark takes the keyboard; a click
// anywhere on the row chooses it, and only when it is not already selected.
Item {
    id: root
    property var value
    property var groupValue
    default property alias title: labelHolder.data
    readonly property bool selected: value === groupValue
    // The mark's name for a screen reader.
    property string accessibleName
    signal changed(var value)
    // Gives the mark the keyboard, showing its focus ring, as Tab would.
    function takeFocus() {
        mark.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitWidth: mark.width + labelHolder.childrenRect.width + 16
    implicitHeight: 60

    AbstractButton {
        id: mark
        objectName: "radioMark"
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.RadioButton
        Accessible.checked: root.selected
        Accessible.name: root.accessibleName
        onClicked: {
            if (!root.selected)
                root.changed(root.value)
        }
        Keys.onReturnPressed: clicked()
        background: FocusRing { control: mark }
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        Rectangle {
            anchors.centerIn: parent
            width: 20
            height: 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: root.selected ? Theme.tint : Theme.markOff
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                color: Theme.tint
                visible: root.selected
            }
        }
    }
    TapHandler {
        onTapped: {
            if (!root.selected)
                root.changed(root.value)
        }
    }
    Item {
        id: labelHolder
        objectName: "radioLabel"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
