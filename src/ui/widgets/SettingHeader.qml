import QtQuick
import Noravel

// A section heading of the settings screen, drawn on the button picture.
Item {
    id: root
    property string title
    implicitWidth: 400
    implicitHeight: 56
    Image {
        anchors.fill: parent
        source: Assets.button
        fillMode: Image.Stretch
        smooth: true
    }
    Text {
        anchors.centerIn: parent
        text: root.title
        color: Theme.onPlate
        font: Theme.bodyStrong
    }
}
