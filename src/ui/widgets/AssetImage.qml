import QtQuick
import Qt5Compat.GraphicalEffects

// An asset picture with an optional tint: "srcIn" paints the picture's shape in the tint,
// "multiply" darkens it by the tint.
Item {
    id: root
    property url source
    property int fillMode: Image.Stretch
    property color tint: "transparent"
    property string blendMode: "srcIn"
    // The software renderer has no shader effects: the picture is then shown untinted.
    readonly property bool tinted: tint.a > 0 && GraphicsInfo.api !== GraphicsInfo.Software
    readonly property real aspect: picture.implicitWidth > 0 ? picture.implicitHeight / picture.implicitWidth : 1

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        anchors.fill: parent
        source: root.source
        fillMode: root.fillMode
        smooth: true
        mipmap: true
        visible: !root.tinted
    }
    ColorOverlay {
        anchors.fill: parent
        source: picture
        color: root.tint
        visible: root.tinted && root.blendMode === "srcIn"
    }
    Blend {
        anchors.fill: parent
        source: picture
        foregroundSource: tintLayer
        mode: "multiply"
        visible: root.tinted && root.blendMode === "multiply"
    }
    Rectangle {
        id: tintLayer
        anchors.fill: parent
        color: root.tint
        visible: false
    }
}
