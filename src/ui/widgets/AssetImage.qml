import QtQuick
import Noravel

// An asset picture with an optional tint: "srcIn" paints the picture's shape in the tint,
// "multiply" darkens it by the tint.
Item {
    id: root
    property url source
    property int fillMode: Image.Stretch
    property color tint: "transparent"
    property string blendMode: "srcIn"
    readonly property bool tinted: tint.a > 0
    readonly property real aspect: picture.implicitWidth > 0 ? picture.implicitHeight / picture.implicitWidth : 1
    readonly property alias status: picture.status
    // Decode at this size instead of the file's own (large backdrops).
    property alias sourceSize: picture.sourceSize
    // Decode on a worker thread; the picture shows once it is ready.
    property alias asynchronous: picture.asynchronous
    // Pictures drawn at about their own size need no smaller copies.
    property alias mipmap: picture.mipmap

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        anchors.fill: parent
        source: root.tinted ? Assets.tinted(root.source, root.tint, root.blendMode) : root.source
        fillMode: root.fillMode
        smooth: true
        mipmap: true
    }
}
