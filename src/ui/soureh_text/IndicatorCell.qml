import QtQuick
import QtQuick.Controls
import Noravel

// A position indicator of the reader: its name over the number, both clickable; a thin line
// below.
AbstractButton {
    id: cell
    property string label
    property var number: 0
    signal tap()

    width: parent ? parent.width : 120
    implicitHeight: implicitContentHeight + 24
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    // The value with its name, as a screen reader should say it.
    Accessible.name: label + " " + number
    onClicked: cell.tap()
    Keys.onReturnPressed: cell.tap()
    Keys.onEnterPressed: cell.tap()

    background: ControlBackground {
        control: cell
        radius: 0
        pressedOpacity: 0.14
        hoverOpacity: 0.06
        ringInset: 2
    }
    contentItem: Text {
        text: "\u200F" + cell.label + "\n" + Helpers.arabicNumber(cell.number)
        font: Theme.indicator
        color: Theme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: Theme.separator
    }
}
