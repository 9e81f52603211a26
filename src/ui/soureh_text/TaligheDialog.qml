import QtQuick
import Noravel

// An ayah's footnote between two ornaments. No buttons: a click outside closes it.
DialogFrame {
    id: dialog
    objectName: "taligheDialog"
    property string text

    AssetImage {
        anchors.horizontalCenter: parent.horizontalCenter
        source: Assets.borderSign
        height: 32
        width: height / aspect
    }
    Text {
        objectName: "taligheText"
        width: parent.width
        text: "\u200F" + dialog.text
        font: Theme.prose
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.prose.pixelSize * 1.75
        color: Theme.dark
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    AssetImage {
        anchors.horizontalCenter: parent.horizontalCenter
        source: Assets.borderSign
        height: 32
        width: height / aspect
    }
}
