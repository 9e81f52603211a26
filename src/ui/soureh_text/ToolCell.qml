import QtQuick
import QtQuick.Controls
import Noravel

// A tool of the reader's panel: a picture (or a bold heading) over a small label.
AbstractButton {
    id: cell
    property url image
    property string heading
    property string label
    signal tap()
    signal hold()

    width: parent ? parent.width : 120
    implicitHeight: implicitContentHeight + 20
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.name: heading.length > 0 ? label + " " + heading : label
    opacity: enabled ? 1 : 0.5
    onClicked: cell.tap()
    onPressAndHold: cell.hold()
    Keys.onReturnPressed: cell.tap()
    Keys.onEnterPressed: cell.tap()

    background: ControlBackground {
        control: cell
        radius: 0
        pressedOpacity: 0.14
        hoverOpacity: 0.06
        ringInset: 2
    }
    contentItem: Column {
        spacing: 4
        AssetImage {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: String(cell.image).length > 0
            source: cell.image
            tint: Theme.picture
            width: 32
            height: width * aspect
            sourceSize.width: 2 * width
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: cell.heading.length > 0
            text: cell.heading
            font: Theme.bodyStrong
            color: Theme.primary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u200F" + cell.label
            font: Theme.caption
            color: Theme.primary
        }
    }
}
