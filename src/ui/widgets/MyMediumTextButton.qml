import QtQuick
import Noravel

// A light cartouche with an olive title; sized by its title and padding.
Item {
    id: root
    property string title
    property int horizontalPadding: 32
    property int verticalPadding: 18
    property font titleFont: Qt.font({ family: Theme.titleFamily, pixelSize: 20 })
    signal tap()

    implicitWidth: label.implicitWidth + 2 * horizontalPadding
    implicitHeight: label.implicitHeight + 2 * verticalPadding

    Image {
        anchors.fill: parent
        source: Assets.textButton
        fillMode: Image.Stretch
        smooth: true
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.title
        color: Theme.primary
        font: root.titleFont
        horizontalAlignment: Text.AlignHCenter
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tap()
    }
}
