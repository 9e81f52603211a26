import QtQuick
import Noravel

// A picture over a title; answers a tap with a short ink splash.
Item {
    id: root
    property string title
    property url image
    signal tap()

    implicitWidth: Math.max(picture.width, label.implicitWidth) + 16
    implicitHeight: column.implicitHeight + 8

    Rectangle {
        id: ink
        anchors.centerIn: parent
        width: Math.max(root.width, root.height)
        height: width
        radius: width / 2
        color: Theme.primary
        opacity: 0
        scale: 0.3
        ParallelAnimation {
            id: splash
            NumberAnimation { target: ink; property: "opacity"; from: 0.22; to: 0; duration: 450; easing.type: Easing.OutQuad }
            NumberAnimation { target: ink; property: "scale"; from: 0.3; to: 1; duration: 450; easing.type: Easing.OutQuad }
        }
    }
    Column {
        id: column
        anchors.centerIn: parent
        spacing: 2
        Image {
            id: picture
            anchors.horizontalCenter: parent.horizontalCenter
            source: root.image
            height: 50
            fillMode: Image.PreserveAspectFit
            sourceSize.height: 100
            smooth: true
        }
        Text {
            id: label
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            color: Theme.primary
            font.family: Theme.titleFamily
            font.pixelSize: 18
        }
    }
    MouseArea {
        anchors.fill: parent
        onPressed: splash.restart()
        onClicked: root.tap()
    }
}
