import QtQuick
import Noravel

// The texts of a saved ayah's row (bookmarks, recents), top to bottom: the heading, the time
// stamp when there is one, the Arabic text with its number, the translation.
Column {
    id: root
    property string heading
    property string time
    property string arabicLine
    property string translation
    property string arabicFamily
    property string persianFamily
    spacing: 8

    Text {
        objectName: "heading"
        width: root.width
        text: "\u200F" + root.heading
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        font.family: Theme.defaultFamily
        font.pixelSize: 16
        color: Theme.primary
    }
    Text {
        objectName: "time"
        width: root.width
        visible: root.time.length > 0
        text: "\u200F" + root.time
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        font.family: Theme.defaultFamily
        font.pixelSize: 16
        color: Theme.primary
    }
    Text {
        objectName: "arabicText"
        width: root.width
        text: "\u200F" + root.arabicLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: root.arabicFamily
        font.pixelSize: 24
        color: "black"
    }
    Text {
        objectName: "translationText"
        width: root.width
        text: "\u200F" + root.translation
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: root.persianFamily
        font.pixelSize: 20
        color: Theme.primary
    }
}
