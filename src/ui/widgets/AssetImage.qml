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
    // Off: a picture is decoded at most twice the size it is drawn (sourceSize), where
    // smooth filtering alone draws it cleanly. A mipmapped picture leaves the scene graph's
    // shared atlas for a texture and sampler of its own, which the software GL rasterizer
    // pays for with new shaders compiled at the first frame that shows it.
    property alias mipmap: picture.mipmap
    // Off for a picture shown once (the splash's): it is freed with its item instead of
    // staying in the picture cache.
    property alias cache: picture.cache

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        anchors.fill: parent
        source: root.tinted ? Assets.tinted(root.source, root.tint, root.blendMode) : root.source
        fillMode: root.fillMode
        smooth: true
        mipmap: false
    }
}
