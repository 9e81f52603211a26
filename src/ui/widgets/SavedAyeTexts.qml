import QtQuick
import Noravel

// The texts of a saved ayah's row (bookmarks, recents), top to bottom: the heading, the time
// stamp when there is one, the Arabic text with its number, the translation, and for a
// bookmark its remove button. Laid out by anchors, not a positioner, so the height is right
// as soon as a list creates or reuses the row: a list that places rows by their heights (to
// open at a row, or to keep its place) never sees a row grow a frame later.
Item {
    id: root
    property string heading
    property string time
    property string arabicLine
    property string translation
    property string arabicFamily
    property string persianFamily
    property bool removable: false
    property real spacing: 8
    signal removeRequested()

    implicitHeight: removable ? removeButton.y + removeButton.height
                              : translationText.y + translationText.height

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
    Text {
        id: timeText
        objectName: "time"
        anchors.top: headingText.bottom
        anchors.topMargin: root.spacing
        width: root.width
        visible: root.time.length > 0
        text: "\u200F" + root.time
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        font: Theme.rowHeading
        color: Theme.primary
    }
    Text {
        id: arabicText
        objectName: "arabicText"
        anchors.top: timeText.visible ? timeText.bottom : headingText.bottom
        anchors.topMargin: root.spacing
        width: root.width
        text: "\u200F" + root.arabicLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: root.arabicFamily
        font.pixelSize: Theme.listAyahSize
        color: Theme.ink
    }
    Text {
        id: translationText
        objectName: "translationText"
        anchors.top: arabicText.bottom
        anchors.topMargin: root.spacing
        width: root.width
        text: "\u200F" + root.translation
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: root.persianFamily
        font.pixelSize: Theme.listTranslationSize
        color: Theme.primary
    }
    MyMediumTextButton {
        id: removeButton
        objectName: "deleteButton"
        anchors.top: translationText.bottom
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: 250
        visible: root.removable
        title: "\u200Fحذف از نشان شده ها"
        onTap: root.removeRequested()
    }
}
