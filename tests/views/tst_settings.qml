import QtQuick
import QtQuick.Controls
import QtTest
import Noravel
import NoravelTest

Item {
    id: scene
    width: 1000
    height: 720

    Component {
        id: stackComponent
        StackView {
            anchors.fill: parent
            initialItem: Item { objectName: "home" }
        }
    }
    Component {
        id: settingsComponent
        SettingScreen {}
    }

    TestCase {
        name: "SettingScreen"
        when: windowShown

        function init() {
            TestHooks.saveFontSettings("torvani", "nabi", "iransans")
            TestHooks.setDarkMode(false)
        }
        // The stored reciter of the server's layout, so that its row is shown too.
        function cleanup() {
            TestHooks.saveFontSettings("alafasy", "nabi", "iransans")
        }

        function openSettings() {
            const stack = createTemporaryObject(stackComponent, scene)
            const screen = stack.push(settingsComponent)
            tryVerify(() => !stack.busy)
            screen.forceActiveFocus()
            return { stack: stack, screen: screen }
        }
        function row(screen, name) {
            const found = findChild(screen, name)
            verify(found, name)
            return found
        }
        // Clicks an option's mark once the screen has scrolled it into view: the reciters
        // push the font options below the fold.
        function choose(screen, name) {
            const option = row(screen, name)
            screen.reveal(option)
            waitForRendering(screen)
            mouseClick(findChild(option, "radioMark"))
        }
        function selected(screen) {
            const names = ["qari_alafasy", "qari_husary", "qari_torvani", "arabicFont_nabi", "arabicFont_quranTaha", "arabicFont_vazir", "arabicFont_iransans",
                           "persianFont_nabi", "persianFont_vazir", "persianFont_iransans"]
            return names.filter(n => row(screen, n).selected)
        }

        function test_storedChoicesAreShownSelected() {
            TestHooks.saveFontSettings("torvani", "quranTaha", "vazir")
            const s = openSettings()
            compare(selected(s.screen), ["qari_torvani", "arabicFont_quranTaha", "persianFont_vazir"])
        }

        function test_savingAnArabicFontWritesItAndCloses() {
            const s = openSettings()
            const file = TestHooks.preferenceFileText()
            choose(s.screen, "arabicFont_iransans")
            compare(selected(s.screen), ["qari_torvani", "arabicFont_iransans", "persianFont_iransans"])
            compare(TestHooks.preferenceFileText(), file, "nothing is written before the save")
            compare(SettingChangeNotifier.arabicFont, "nabi")
            TestHooks.forgetSnackBars()
            const save = row(s.screen, "saveButton")
            compare(save.width, 220)
            compare(save.height, 65)
            const scroll = findChild(s.screen, "settingScroll")
            scroll.contentY = scroll.contentHeight - scroll.height
            waitForRendering(s.screen)
            mouseClick(save)
            tryCompare(s.stack, "depth", 1, 5000)
            compare(TestHooks.storedPreference("arabicFont"), "iransans")
            tryCompare(SettingChangeNotifier, "arabicFont", "iransans")
            tryVerify(() => TestHooks.snackBarsSeen().indexOf("باموفقیت ذخیره شد") >= 0, 5000)
        }

        function test_leavingWithoutSavingChangesNothing_data() {
            return [ { tag: "Escape", key: true }, { tag: "close control", key: false } ]
        }
        function test_leavingWithoutSavingChangesNothing(data) {
            const file = TestHooks.preferenceFileText()
            const s = openSettings()
            choose(s.screen, "arabicFont_vazir")
            choose(s.screen, "persianFont_nabi")
            compare(selected(s.screen), ["qari_torvani", "arabicFont_vazir", "persianFont_nabi"])
            if (data.key)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(row(s.screen, "closeButton"))
            tryCompare(s.stack, "depth", 1, 5000)
            compare(SettingChangeNotifier.arabicFont, "nabi")
            compare(SettingChangeNotifier.persianFont, "iransans")
            compare(TestHooks.preferenceFileText(), file)
            // A new screen starts from the stored choices again.
            const again = openSettings()
            compare(selected(again.screen), ["qari_torvani", "arabicFont_nabi", "persianFont_iransans"])
        }

        // Down goes from control to control, each scrolled into view; Enter chooses and saves.
        function test_keyboardOnly() {
            const s = openSettings()
            const scroll = findChild(s.screen, "settingScroll")
            keyClick(Qt.Key_Down)
            verify(findChild(row(s.screen, "qari_alafasy"), "radioMark").activeFocus)
            while (!findChild(row(s.screen, "arabicFont_nabi"), "radioMark").activeFocus)
                keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            verify(findChild(row(s.screen, "arabicFont_quranTaha"), "radioMark").activeFocus)
            keyClick(Qt.Key_Return)
            compare(selected(s.screen), ["qari_torvani", "arabicFont_quranTaha", "persianFont_iransans"])
            const save = row(s.screen, "saveButton")
            while (!save.activeFocus)
                keyClick(Qt.Key_Down)
            const y = save.mapToItem(scroll, 0, 0).y
            verify(y >= 0 && y + save.height <= scroll.height, "the save button is in view")
            keyClick(Qt.Key_Return)
            tryCompare(s.stack, "depth", 1, 5000)
            compare(TestHooks.storedPreference("arabicFont"), "quranTaha")
        }

        // The archive's reciters are offered by name; one chosen by keyboard is stored by key.
        function test_reciterChosenByKeyboardIsSaved() {
            const s = openSettings()
            const husary = findChild(row(s.screen, "qari_husary"), "radioMark")
            while (!husary.activeFocus)
                keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(selected(s.screen), ["qari_husary", "arabicFont_nabi", "persianFont_iransans"])
            const save = row(s.screen, "saveButton")
            while (!save.activeFocus)
                keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(s.stack, "depth", 1, 5000)
            compare(TestHooks.storedPreference("qari"), "husary")
        }

        // The size of a reciter's downloads, and their deletion only once the user confirms.
        function test_downloadedAudioIsDeletedAfterConfirmation() {
            TestHooks.keepSupportFile("husary/archive/001001.mp3", 2048)
            const s = openSettings()
            const husary = row(s.screen, "audioCache_husary")
            verify(findChild(husary, "sizeText").text.indexOf("۲ کیلوبایت") >= 0)
            verify(!findChild(row(s.screen, "audioCache_parhizgar"), "deleteButton").enabled)
            const dialog = findChild(s.screen, "deleteAudioDialog")
            for (const answer of ["cancelDeleteButton", "confirmDeleteButton"]) {
                const remove = findChild(husary, "deleteButton")
                s.screen.reveal(remove)
                waitForRendering(s.screen)
                mouseClick(remove)
                tryCompare(dialog, "opened", true)
                verify(TestHooks.supportFileExists("husary/archive/001001.mp3"))
                mouseClick(findChild(dialog.contentItem, answer))
                tryCompare(dialog, "visible", false)
            }
            verify(!TestHooks.supportFileExists("husary"))
            // The rows are made anew from the sizes read after the deletion.
            const emptied = row(s.screen, "audioCache_husary")
            verify(findChild(emptied, "sizeText").text.indexOf("۰") >= 0)
            verify(!findChild(emptied, "deleteButton").enabled)
        }

        // Each sample in its own font at one size, so they compare, beside the font's name.
        function test_eachSampleIsDrawnInItsOwnFontAndNamed() {
            const s = openSettings()
            const expected = {
                "arabicFont_nabi": ["Nabi", "نبی"], "arabicFont_quranTaha": ["QuranTaha", "طه"],
                "arabicFont_vazir": ["Vazir", "وزیر"], "arabicFont_iransans": ["IranSansMobile", "ایران‌سنس"],
                "persianFont_nabi": ["Nabi", "نبی"], "persianFont_vazir": ["Vazir", "وزیر"],
                "persianFont_iransans": ["IranSansMobile", "ایران‌سنس"]
            }
            for (const name in expected) {
                const texts = FontCheck.textItems(row(s.screen, name))
                compare(texts.length, 2, name)
                compare(texts[0].font.family, expected[name][0], name)
                compare(texts[0].font.pixelSize, 18, name)
                compare(texts[1].text, "\u200F" + expected[name][1], name)
                compare(findChild(row(s.screen, name), "radioMark").Accessible.name, expected[name][1])
            }
        }

        // A click on a row's label chooses it; the theme chosen is saved with the rest and
        // turns the whole program dark.
        function test_aLabelClickChoosesAndTheThemeIsSaved() {
            const s = openSettings()
            const dark = row(s.screen, "theme_dark")
            verify(row(s.screen, "theme_light").selected && !dark.selected)
            const scroll = findChild(s.screen, "settingScroll")
            scroll.contentY = scroll.contentHeight - scroll.height
            waitForRendering(s.screen)
            mouseClick(findChild(dark, "radioLabel"))
            verify(dark.selected)
            verify(!Theme.darkMode, "nothing changes before the save")
            mouseClick(row(s.screen, "saveButton"))
            tryCompare(s.stack, "depth", 1, 5000)
            compare(JSON.parse(TestHooks.preferenceFileText())["karvest.darkMode"], true)
            tryVerify(() => Theme.darkMode)
            compare(Theme.page, Theme.darkPage)
        }
    }
}
