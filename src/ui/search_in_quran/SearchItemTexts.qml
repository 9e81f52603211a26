import QtQuick
import Noravel

// The texts of a search result, top to bottom: the heading, the Uthmani text with the ayah's
// number, the translation. Laid out by anchors so the row's height is right as soon as the
// list creates or reuses it.
Item {
    id: root
    property string heading
    property string arabicLine
    property string translation
    property string arabicFamily
    property string persianFamily
    // What to mark in the Arabic line and in the translation ([start, length, ...]).
    property var arabicMarks: []
    property var translationMarks: []
    property real spacing: 8

    implicitHeight: translationLine.y + translationLine.height

    Text {
        id: headingText
        objectName: "heading"
        anchors.top: parent.top
        width: root.width
        text: "\u200F" + root.heading
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        font: Theme.rowHeading
        color: Theme.primary
    }
    HighlightedTextWidget {
        id: arabicLine
        objectName: "arabicLine"
        anchors.top: headingText.bottom
        anchors.topMargin: root.spacing
        width: root.width
        height: implicitHeight
        text: root.arabicLine
        marks: root.arabicMarks
        font.family: root.arabicFamily
        font.pixelSize: Theme.listAyahSize
    }
    HighlightedTextWidget {
        id: translationLine
        objectName: "translationLine"
        anchors.top: arabicLine.bottom
        anchors.topMargin: root.spacing
        width: root.width
        height: implicitHeight
        text: root.translation
        marks: root.translationMarks
        font.family: root.persianFamily
        font.pixelSize: Theme.listTranslationSize
        color: Theme.primary
    }
}
