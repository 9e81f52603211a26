import QtQuick
import QtQuick.Controls
import Noravel

// A picture over a title; answers a tap with a short ink splash.
AbstractButton {
    id: root
    property string title
    property url image
    signal tap()

    implicitWidth: implicitContentWidth + 16
    implicitHeight: implicitContentHeight + 8
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    text: title
    Accessible.name: title

    onPressed: splash.restart()
    onClicked: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()

    background: FocusRing { control: root }
    contentItem: Column {
        spacing: 2
        AssetImage {
            anchors.horizontalCenter: parent.horizontalCenter
            source: root.image
            tint: Theme.picture
            height: 50
            width: height / aspect
            fillMode: Image.PreserveAspectFit
            sourceSize.height: 100
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            color: Theme.primary
            font: Theme.pictureButton
        }
    }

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
}
