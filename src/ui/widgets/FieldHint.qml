import QtQuick
import QtQuick.Controls
import Noravel

// A right-to-left field's hint, drawn instead of the style's placeholder a few pixels in
// from the start edge, so that the cursor of an empty field stands beside the hint's first
// letter rather than on it. The field keeps its placeholderText (a screen reader reads it
// as the description) with placeholderTextColor transparent.
Text {
    required property TextField field

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.leftMargin: field.leftPadding
    anchors.rightMargin: field.rightPadding + 6
    anchors.verticalCenter: parent.verticalCenter
    text: field.placeholderText
    font: field.font
    color: Theme.hint
    elide: Text.ElideLeft
    horizontalAlignment: Text.AlignRight
    visible: field.length === 0 && field.preeditText === ""
}
