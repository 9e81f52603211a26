import QtQuick
import Noravel

// A plate button: the button picture stretched to the box, the title centred on it.
// Width may be left to the layout (Layout.fillWidth or anchors) to take what the parent offers.
Item {
    id: root
    property string title
    signal tap()

    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 32

    Image {
        anchors.fill: parent
        source: Assets.button
        fillMode: Image.Stretch
        smooth: true
    }
    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 16
        text: root.title
        color: "white"
        font.family: Theme.titleFamily
        font.pixelSize: 20
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tap()
    }
}
