import QtQuick
import Noravel

// A range of the surah's ayahs to repeat, for this run: from, to and how many times. Play
// hands the range over and plays it from its first ayah; the second button removes a range
// that is set. Escape or a click outside closes it without a change.
DialogFrame {
    id: dialog
    objectName: "repeatRangeDialog"
    // The surah's ayah count, the range offered and whether one is set already.
    property int ayahCount: 1
    property int first: 1
    property int last: 1
    property int repeat: 1
    property bool rangeSet: false
    property string heading
    signal play(int first, int last, int repeat)
    signal clear()

    readonly property var ayahs: Array.from({ length: dialog.ayahCount }, (_, i) => i + 1)

    Text {
        width: parent.width
        visible: dialog.heading.length > 0
        text: "\u200F" + dialog.heading
        font: Theme.message
        color: Theme.dark
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        bottomPadding: 4
    }
    Text {
        width: parent.width
        text: "\u200Fتکرار آیات"
        font: Theme.bodyStrong
        color: Theme.dark
        horizontalAlignment: Text.AlignHCenter
    }
    Item { width: 1; height: 8 }
    ValueStepper {
        objectName: "firstChoice"
        width: parent.width
        label: "از آیه"
        values: dialog.ayahs
        value: dialog.first
        shownText: Helpers.arabicNumber(dialog.first)
        onMoved: chosen => {
            dialog.first = chosen
            if (dialog.last < chosen)
                dialog.last = chosen
        }
    }
    ValueStepper {
        objectName: "lastChoice"
        width: parent.width
        label: "تا آیه"
        values: dialog.ayahs
        value: dialog.last
        shownText: Helpers.arabicNumber(dialog.last)
        focusMore: true
        onMoved: chosen => {
            dialog.last = chosen
            if (dialog.first > chosen)
                dialog.first = chosen
        }
    }
    ValueStepper {
        objectName: "timesChoice"
        width: parent.width
        label: "تعداد تکرار"
        values: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0]
        value: dialog.repeat
        shownText: dialog.repeat === 0 ? "بی‌پایان" : Helpers.arabicNumber(dialog.repeat) + " بار"
        onMoved: chosen => dialog.repeat = chosen
    }
    Item { width: 1; height: 12 }
    MediumButton {
        objectName: "playRangeButton"
        width: parent.width
        height: 56
        title: "\u200Fپخش این آیات"
        onTap: {
            dialog.play(dialog.first, dialog.last, dialog.repeat)
            dialog.close()
        }
    }
    Item { width: 1; height: 8; visible: dialog.rangeSet }
    MyMediumTextButton {
        objectName: "clearRangeButton"
        width: parent.width
        visible: dialog.rangeSet
        title: "\u200Fبدون تکرار آیات"
        onTap: {
            dialog.clear()
            dialog.close()
        }
    }
}
