pragma ComponentBehavior: Bound
import QtQuick
import Noravel

// The playback mode: four choices, saved only by the save button. The snack bar follows the
// save's result.
DialogFrame {
    id: dialog
    objectName: "readingLanguageDialog"
    property int choice: SettingChangeNotifier.playingSoundMode
    readonly property PlaybackModes modes: PlaybackModes {}
    signal save(int mode)

    Text {
        width: parent.width
        text: "\u200Fزبان پخش صوت را انتخاب کنید"
        font: Theme.bodyStrong
        color: Theme.dark
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    Item { width: 1; height: 16 }
    Repeater {
        model: dialog.modes.labels
        MyRadioButton {
            id: modeRow
            required property string modelData
            required property int index
            objectName: "modeRow" + (index + 1)
            width: parent.width
            value: index + 1
            groupValue: dialog.choice
            onChanged: value => dialog.choice = value
            Text {
                text: "\u200F" + modeRow.modelData
                font: Theme.body
                color: Theme.onSurface
            }
        }
    }
    Item { width: 1; height: 16 }
    MediumButton {
        objectName: "saveButton"
        width: parent.width
        height: 60
        title: "\u200Fذخیره"
        onTap: {
            dialog.save(dialog.choice)
            dialog.close()
        }
    }
}
