import QtQuick
import QtQuick.Controls
import Noravel

// A tinted picture that acts as a button: focus, hover, press and press-and-hold.
AbstractButton {
    id: root
    property url source
    property color tint: "transparent"
    property real pictureWidth: 32
    property string accessibleName
    signal tap()
    signal hold()

    implicitWidth: implicitContentWidth + 8
    implicitHeight: implicitContentHeight + 8
    padding: 4
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: accessibleName

    onClicked: root.tap()
    onPressAndHold: root.hold()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()

    background: ControlBackground { control: root }
    contentItem: AssetImage {
        source: root.source
        tint: root.tint
        fillMode: Image.PreserveAspectFit
        implicitWidth: root.pictureWidth
        implicitHeight: root.pictureWidth * aspect
        sourceSize.width: 2 * root.pictureWidth
    }
}
