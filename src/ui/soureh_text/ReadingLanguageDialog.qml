pragma ComponentBehavior: Bound
import QtQuick
import Noravel

// The playback mode and the listening options: how many times each ayah plays, the pause
// after it, playing on into the next surah, and the sleep timer. Nothing changes until the
// save button; the snack bar follows the save's result. The sleep timer is for this run
// only: it starts again only when another choice is saved.
DialogFrame {
    id: dialog
    objectName: "readingLanguageDialog"
    property int choice: SettingChangeNotifier.playingSoundMode
    readonly property PlaybackModes modes: PlaybackModes {}
    property int ayahRepeat: SettingChangeNotifier.ayahRepeat
    property real pauseAfterAyah: SettingChangeNotifier.pauseAfterAyah
    property bool playOn: SettingChangeNotifier.playOn
    // The sleep timer that runs (0: none) and its seconds left.
    property int runningSleepMinutes: 0
    property int sleepRemaining: 0
    property int sleepMinutes: runningSleepMinutes
    signal save(int mode, int ayahRepeat, real pauseAfterAyah, bool playOn, int sleepMinutes)

    // A value saved by hand that the list lacks is kept in its place among the others.
    function withValue(list, value) {
        return list.indexOf(value) >= 0 ? list : list.concat([value]).sort((a, b) => a - b)
    }

    Text {
        width: parent.width
        text: "\u200Fزبان پخش صوت را انتخاب کنید"
        font: Theme.bodyStrong
        color: Theme.dark
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    Item { width: 1; height: 8 }
    Repeater {
        model: dialog.modes.labels
        MyRadioButton {
            id: modeRow
            required property string modelData
            required property int index
            objectName: "modeRow" + (index + 1)
            width: parent.width
            height: 48
            value: index + 1
            groupValue: dialog.choice
            accessibleName: modelData
            onChanged: value => dialog.choice = value
            Text {
                text: "\u200F" + modeRow.modelData
                font: Theme.body
                color: Theme.onSurface
            }
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        color: Theme.separator
    }
    ValueStepper {
        objectName: "ayahRepeatChoice"
        width: parent.width
        label: "تکرار هر آیه"
        values: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0]
        value: dialog.ayahRepeat
        shownText: dialog.modes.times(dialog.ayahRepeat)
        onMoved: chosen => dialog.ayahRepeat = chosen
    }
    ValueStepper {
        objectName: "pauseChoice"
        width: parent.width
        label: "مکث پس از هر آیه"
        // As long as the ayah comes last: the longest pause for most ayahs.
        values: dialog.withValue([0, 2, 5, 10], Math.max(0, SettingChangeNotifier.pauseAfterAyah)).concat([-1])
        value: dialog.pauseAfterAyah
        shownText: dialog.modes.pauseText(dialog.pauseAfterAyah)
        onMoved: chosen => dialog.pauseAfterAyah = chosen
    }
    CheckRow {
        objectName: "playOnChoice"
        width: parent.width
        label: "ادامه پخش در سوره بعد"
        checked: dialog.playOn
        onToggled: dialog.playOn = checked
    }
    ValueStepper {
        objectName: "sleepChoice"
        width: parent.width
        label: "توقف خودکار پخش"
        values: [0, 15, 30, 60]
        value: dialog.sleepMinutes
        shownText: dialog.modes.minutesText(dialog.sleepMinutes)
        note: dialog.sleepRemaining > 0 && dialog.runningSleepMinutes === dialog.sleepMinutes
              ? "\u200F" + dialog.modes.clock(dialog.sleepRemaining) + " مانده" : ""
        onMoved: chosen => dialog.sleepMinutes = chosen
    }
    Item { width: 1; height: 12 }
    MediumButton {
        objectName: "saveButton"
        width: parent.width
        height: 56
        title: "\u200Fذخیره"
        onTap: {
            dialog.save(dialog.choice, dialog.ayahRepeat, dialog.pauseAfterAyah, dialog.playOn,
                        dialog.sleepMinutes)
            dialog.close()
        }
    }
}
