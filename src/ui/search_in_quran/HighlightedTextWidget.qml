import QtQuick
import Noravel

// A centred, right-to-left text whose first occurrence of `highlightText` (exact, code unit
// by code unit) is drawn on the theme's highlight colour. The text is never read as markup:
// without an occurrence it is plain text; with one, every character of it is escaped.
Item {
    id: root
    property string text
    property string highlightText
    property font font
    property color color: "black"
    readonly property string richText: Helpers.highlightedRichText(text, highlightText, Theme.highlight)
    readonly property bool highlighted: richText.length > 0

    implicitHeight: highlighted ? rich.implicitHeight : plain.implicitHeight

    Text {
        id: plain
        objectName: "plainText"
        width: root.width
        visible: !root.highlighted
        text: root.highlighted ? "" : "\u200F" + root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: root.font
        color: root.color
    }
    Text {
        id: rich
        objectName: "richText"
        width: root.width
        visible: root.highlighted
        text: root.highlighted ? "\u200F" + root.richText : ""
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: root.font
        color: root.color
    }
}
