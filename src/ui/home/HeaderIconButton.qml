import QtQuick
import QtQuick.Controls
import Noravel

// An icon button of the header bar with its tooltip.
Item {
    id: root
    property url icon
    property string tip
    signal tap()

    implicitWidth: 40
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.primary
        opacity: mouse.pressed ? 0.18 : (mouse.containsMouse ? 0.08 : 0)
    }
    Image {
        anchors.centerIn: parent
        width: 24
        height: 24
        source: root.icon
        sourceSize.width: 48
        sourceSize.height: 48
        smooth: true
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tap()
    }
    // A tooltip of its own rather than the shared attached one: the attached tooltip takes
    // its text when it is asked to show, so a click within the delay left the old text.
    ToolTip {
        visible: mouse.containsMouse
        delay: 500
        text: "\u200F" + root.tip
        font.family: Theme.defaultFamily
    }
}
