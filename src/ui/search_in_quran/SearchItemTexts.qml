import QtQuick
import Noravel

// The texts of a search result, top to bottom: the heading, the search text with the ayah's
// number, the translation. Laid out by anchors so the row's height is right as soon as the
// list creates or reuses it.
Item {
    id: root
    property string heading
    property string searchLine
    property string translation
    property string arabicFamily
    property string persianFamily
    // Highlighted in the search line and the translation, each only where it occurs.
    property string arabicHighlight
    property string translationHighlight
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
        font.family: Theme.defaultFamily
        font.pixelSize: 16
        color: Theme.primary
    }
    HighlightedTextWidget {
        id: arabicLine
        objectName: "arabicLine"
        anchors.top: headingText.bottom
        anchors.topMargin: root.spacing
        width: root.width
        height: implicitHeight
        text: root.searchLine
        highlightText: root.arabicHighlight
        font.family: root.arabicFamily
        font.pixelSize: 24
    }
    HighlightedTextWidget {
        id: translationLine
        objectName: "translationLine"
        anchors.top: arabicLine.bottom
        anchors.topMargin: root.spacing
        width: root.width
        height: implicitHeight
        text: root.translation
        highlightText: root.translationHighlight
        font.family: root.persianFamily
        font.pixelSize: 20
        color: Theme.primary
    }
}
