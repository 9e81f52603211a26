pragma ComponentBehavior: Bound
import QtQuick
import Noravel

// The playback mode: four choices, saved only by the save button. The snack bar follows the
// save's result.
DialogFrame {
    id: dialog
    objectName: "readingLanguageDialog"
    property int choice: SettingChangeNotifier.playingSoundMode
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
        model: [
            { mode: 1, label: "پخش صوت عربی" },
            { mode: 2, label: "پخش صوت فارسی" },
            { mode: 3, label: "ابتدا عربی سپس فارسی" },
            { mode: 4, label: "ابتدا فارسی سپس عربی" }
        ]
        MyRadioButton {
            id: modeRow
            required property var modelData
            objectName: "modeRow" + modelData.mode
            width: parent.width
            value: modelData.mode
            groupValue: dialog.choice
            onChanged: value => dialog.choice = value
            Text {
                text: "\u200F" + modeRow.modelData.label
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
