import QtQuick
import QtQuick.Controls
import Noravel

// A plate button: the button picture stretched to the box, the title centred on it. Width
// may be left to the layout to take what the parent offers. Space or Enter with focus taps it.
AbstractButton {
    id: root
    property string title
    signal tap()

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 16
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    text: title
    Accessible.name: title

    onClicked: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()

    background: Image {
        source: Assets.button
        fillMode: Image.Stretch
        smooth: true
        opacity: root.down ? 0.85 : 1
        FocusRing { control: root }
    }
    contentItem: Text {
        text: root.title
        color: Theme.onPlate
        font: Theme.plateButton
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
