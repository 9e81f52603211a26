pragma ComponentBehavior: Bound
import QtQuick
import Noravel

// Audio kept on disk for listening without the internet: a juz or the whole Quran, the
// recitation, the translation read aloud or both, with the space it needs and the space
// there is before it starts, then its progress and a cancel. Closing the dialog leaves the
// download running; the surah list shows it. Tab moves between the controls, the arrows
// change the choice or the juz that has the keyboard, Enter presses, Escape closes.
DialogFrame {
    id: dialog
    objectName: "downloadAheadDialog"
    readonly property DownloadAheadController ahead: DownloadAheadController

    onOpened: {
        dialog.ahead.refreshEstimate()
        if (dialog.ahead.wholeQuran)
            wholeChoice.takeFocus()
        else
            juzChoice.takeFocus()
    }

    Text {
        objectName: "dialogTitle"
        width: parent.width
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: "\u200Fدانلود صوت برای شنیدن بدون اینترنت"
        font: Theme.bodyStrong
        color: Theme.ink
    }
    Item { width: 1; height: 8 }

    Heading { text: "\u200Fچه بخشی" }
    // The choices stay as they are while their download runs.
    Column {
        width: parent.width
        enabled: !dialog.ahead.running
        Choice {
            id: juzChoice
            objectName: "scopeJuz"
            accessibleName: "یک جزء"
            value: false
            groupValue: dialog.ahead.wholeQuran
            after: wholeChoice
            onChanged: dialog.ahead.wholeQuran = false
            ChoiceText { text: "\u200Fیک جزء" }
        }
        Choice {
            id: wholeChoice
            objectName: "scopeWhole"
            accessibleName: "کل قرآن"
            value: true
            groupValue: dialog.ahead.wholeQuran
            before: juzChoice
            onChanged: dialog.ahead.wholeQuran = true
            ChoiceText { text: "\u200Fکل قرآن" }
        }
        JuzChooser {
            width: parent.width
            enabled: !dialog.ahead.wholeQuran
            opacity: enabled ? 1 : 0.4
            ahead: dialog.ahead
        }

        Heading { text: "\u200Fکدام صوت" }
        Choice {
            id: recitationChoice
            objectName: "audioRecitation"
            accessibleName: "تلاوت عربی: " + dialog.ahead.reciterName
            value: 1
            groupValue: dialog.ahead.audioChoice
            after: translationChoice
            onChanged: dialog.ahead.audioChoice = 1
            ChoiceText { text: "\u200Fتلاوت عربی: " + dialog.ahead.reciterName }
        }
        Choice {
            id: translationChoice
            objectName: "audioTranslation"
            accessibleName: "ترجمه فارسی (فولادوند)"
            value: 2
            groupValue: dialog.ahead.audioChoice
            before: recitationChoice
            after: bothChoice
            onChanged: dialog.ahead.audioChoice = 2
            ChoiceText { text: "\u200Fترجمه فارسی (فولادوند)" }
        }
        Choice {
            id: bothChoice
            objectName: "audioBoth"
            accessibleName: "هر دو"
            value: 3
            groupValue: dialog.ahead.audioChoice
            before: translationChoice
            onChanged: dialog.ahead.audioChoice = 3
            ChoiceText { text: "\u200Fهر دو" }
        }
    }
    Item { width: 1; height: 8 }

    // What the choices need, or why they cannot start; the progress once they run.
    Column {
        objectName: "spaceLines"
        width: parent.width
        spacing: 2
        visible: !dialog.ahead.running
        Line {
            objectName: "estimatingText"
            visible: dialog.ahead.estimating
            message: "در حال محاسبه فضای لازم..."
        }
        Line {
            objectName: "presentText"
            visible: dialog.ahead.estimateReady
            message: dialog.ahead.presentText
        }
        Line {
            objectName: "neededText"
            visible: dialog.ahead.estimateReady
            message: dialog.ahead.neededText
        }
        Line {
            objectName: "freeText"
            visible: dialog.ahead.estimateReady
            message: dialog.ahead.freeText
        }
        Line {
            objectName: "problemText"
            visible: message !== ""
            message: dialog.ahead.estimateProblem
            emphasis: true
        }
        Line {
            objectName: "resultText"
            visible: message !== "" && !dialog.ahead.estimating
            message: dialog.ahead.resultText
        }
    }
    Column {
        width: parent.width
        spacing: 8
        visible: dialog.ahead.running
        AheadProgress {
            width: parent.width
            value: dialog.ahead.progress
        }
        Line {
            objectName: "progressText"
            message: dialog.ahead.progressText
        }
    }
    Item { width: 1; height: 8 }

    MediumButton {
        objectName: "startButton"
        width: parent.width
        height: 52
        title: dialog.ahead.running ? "\u200Fلغو دانلود" : "\u200Fشروع دانلود"
        enabled: dialog.ahead.running ? !dialog.ahead.cancelling : dialog.ahead.canStart
        opacity: enabled ? 1 : 0.5
        onTap: {
            if (dialog.ahead.running)
                dialog.ahead.cancel()
            else
                dialog.ahead.start()
        }
    }
    Item { width: 1; height: 8 }
    MediumButton {
        objectName: "closeButton"
        width: parent.width
        height: 52
        title: "\u200Fبستن"
        onTap: dialog.close()
    }

    component Heading: Text {
        width: parent ? parent.width : 0
        topPadding: 4
        horizontalAlignment: Text.AlignRight
        font: Theme.caption
        color: Theme.primary
    }
    component ChoiceText: Text {
        font: Theme.body
        color: Theme.ink
    }
    component Line: Text {
        property string message
        property bool emphasis: false
        text: message === "" ? "" : "\u200F" + message
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignRight
        font: emphasis ? Theme.bodyStrong : Theme.body
        color: emphasis ? Theme.primary : Theme.ink
        Accessible.role: Accessible.StaticText
        Accessible.name: message
    }
    // One option of a group: Up and Down choose the one before or after it and take the
    // keyboard there, as in any group of radio buttons.
    component Choice: MyRadioButton {
        id: choice
        property MyRadioButton before: null
        property MyRadioButton after: null
        width: parent ? parent.width : 0
        implicitHeight: 44
        function pick(other: MyRadioButton) {
            if (!other)
                return
            if (!other.selected)
                other.changed(other.value)
            other.takeFocus()
        }
        Keys.onUpPressed: choice.pick(choice.before)
        Keys.onDownPressed: choice.pick(choice.after)
    }
}
