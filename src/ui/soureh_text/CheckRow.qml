import QtQuick
import QtQuick.Controls
import Noravel

// An option that is on or off: the box at the left, the label at the right. Space, Enter or
// a click anywhere on the row switches it.
AbstractButton {
    id: root
    property string label

    checkable: true
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: 48
    Accessible.role: Accessible.CheckBox
    Accessible.checked: root.checked
    Accessible.name: root.label
    Keys.onReturnPressed: root.toggle()
    Keys.onEnterPressed: root.toggle()

    background: ControlBackground { control: root }
    contentItem: Item {
        Rectangle {
            objectName: "checkBox"
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 4
            color: "transparent"
            border.width: 2
            border.color: root.checked ? Theme.tint : Theme.markOff
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 2
                color: Theme.tint
                visible: root.checked
            }
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "\u200F" + root.label
            font: Theme.body
            color: Theme.onSurface
        }
    }
}
