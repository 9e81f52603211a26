import QtQuick

// Fades its content in once, from the moment it is first placed. Later changes of
// duration or content neither restart nor retime the fade.
Item {
    id: root
    default property alias child: holder.data
    property int duration: 300
    readonly property real progress: holder.opacity
    readonly property bool running: fade.running

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        opacity: 0
    }
    NumberAnimation {
        id: fade
        target: holder
        property: "opacity"
        from: 0
        to: 1
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
    }
    Component.onCompleted: {
        fade.duration = root.duration
        fade.start()
    }
}
