import QtQml

// The playback modes' names, as the mode dialog offers them and the player bar shows them.
QtObject {
    id: modes
    readonly property var labels: ["پخش صوت عربی", "پخش صوت فارسی", "ابتدا عربی سپس فارسی",
                                   "ابتدا فارسی سپس عربی"]
    // A mode outside 1..4 plays as 1.
    function label(mode: int): string {
        return modes.labels[mode >= 1 && mode <= modes.labels.length ? mode - 1 : 0]
    }
}
