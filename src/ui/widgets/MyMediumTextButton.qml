import QtQuick
import QtQuick.Controls
import Noravel

// A light cartouche with a dark olive title; sized by its title and padding.
AbstractButton {
    id: root
    property string title
    property font titleFont: Theme.plateButton
    signal tap()

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    horizontalPadding: 32
    verticalPadding: 18
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    text: title
    Accessible.name: title

    onClicked: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()

    background: Image {
        source: Assets.textButton
        fillMode: Image.Stretch
        smooth: true
        opacity: root.down ? 0.8 : (root.hovered ? 0.92 : 1)
        FocusRing { control: root }
    }
    // The cartouche stays light in the dark theme: its title keeps the light theme's olive.
    contentItem: Text {
        text: root.title
        color: Theme.onOrnament
        font: root.titleFont
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
