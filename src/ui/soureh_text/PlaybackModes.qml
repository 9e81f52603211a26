import QtQml
import Noravel

// The playback modes' names and the listening options' wording, as the mode dialog offers
// them and the player bar shows them.
QtObject {
    id: modes
    readonly property var labels: ["پخش صوت عربی", "پخش صوت فارسی", "ابتدا عربی سپس فارسی",
                                   "ابتدا فارسی سپس عربی"]
    // A mode outside 1..4 plays as 1.
    function label(mode: int): string {
        return modes.labels[mode >= 1 && mode <= modes.labels.length ? mode - 1 : 0]
    }

    function times(n: int): string {
        return n === 0 ? "بی‌پایان" : Helpers.arabicNumber(n) + " بار"
    }
    function pauseText(seconds: real): string {
        if (seconds === -1)
            return "به اندازه آیه"
        if (seconds === 0)
            return "بدون مکث"
        const tenths = Math.round(seconds * 10) % 10
        return Helpers.arabicNumber(Math.floor(seconds)) + (tenths > 0 ? "٫" + Helpers.arabicNumber(tenths) : "")
               + " ثانیه"
    }
    function minutesText(minutes: int): string {
        return minutes === 0 ? "خاموش" : Helpers.arabicNumber(minutes) + " دقیقه"
    }
    function clock(seconds: int): string {
        const s = seconds % 60
        return Helpers.arabicNumber(Math.floor(seconds / 60)) + ":" + (s < 10 ? "٠" : "")
               + Helpers.arabicNumber(s)
    }
}
