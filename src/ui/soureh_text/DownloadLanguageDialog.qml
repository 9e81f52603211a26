import QtQuick
import Noravel

// Which audio of the whole surah to download: 1 the Arabic recitation, 2 the Persian
// translation.
DialogFrame {
    id: dialog
    objectName: "downloadLanguageDialog"
    signal chosen(int language)

    function choose(language) {
        dialog.chosen(language)
        dialog.close()
    }

    MediumButton {
        objectName: "arabicButton"
        width: parent.width
        height: 75
        focus: true
        title: "\u200Fدانلود صوت عربی این سوره"
        onTap: dialog.choose(1)
    }
    Item { width: 1; height: 8 }
    MediumButton {
        objectName: "persianButton"
        width: parent.width
        height: 75
        title: "\u200Fدانلود صوت فارسی این سوره"
        onTap: dialog.choose(2)
    }
}
