import QtQuick
import QtQuick.Controls
import QtTest
import Noravel
import NoravelTest

Item {
    id: scene
    // Wide enough for the menu beside the content.
    width: 1200
    height: 560

    Component {
        id: homeComponent
        HomeScreen { anchors.fill: parent }
    }
    Component {
        id: topComponent
        StackView {
            anchors.fill: parent
            focus: true
            initialItem: HomeScreen {}
        }
    }

    TestCase {
        name: "HomeScreen"
        when: windowShown

        function makeHome() {
            const home = createTemporaryObject(homeComponent, scene)
            waitForRendering(home)
            // The surah list opens a moment later and takes the keyboard: wait for it, so a
            // test's own focus is not taken from it.
            tryCompare(findChild(home, "contentNavigator"), "depth", 2)
            return home
        }

        function test_toolPanelHidesWidensAndFadesBackKeepingItsScroll() {
            const home = makeHome()
            const panel = findChild(home, "toolPanel")
            const scroll = findChild(home, "toolPanelScroll")
            const content = findChild(home, "contentNavigator")
            const button = findChild(home, "toolPanelButton")
            compare(content.width, scene.width - 300)
            verify(scroll.contentHeight > scroll.height, "the panel must scroll in this window")
            scroll.contentY = 60
            compare(button.tip, "بستن نوار امکانات")

            mouseClick(button)
            verify(!panel.visible)
            compare(content.width, scene.width, "the content takes the whole width")
            compare(button.tip, "نمایش نوار امکانات")

            mouseClick(button)
            verify(panel.visible)
            verify(panel.opacity < 0.5, "showing fades in from transparent")
            tryCompare(panel, "opacity", 1, 2000)
            compare(scroll.contentY, 60, "the scroll position survives")
            compare(content.width, scene.width - 300)
        }

        // Below 1100 px the menu leaves the content the whole width and opens over it as a
        // drawer, which takes the keyboard and closes by Escape, by a click beside it or by
        // choosing an entry.
        function test_aNarrowWindowFoldsTheMenuIntoADrawer() {
            const home = makeHome()
            const panel = findChild(home, "toolPanel")
            const content = findChild(home, "contentNavigator")
            const button = findChild(home, "toolPanelButton")
            home.anchors.fill = undefined
            home.height = scene.height
            home.width = 900
            verify(!panel.visible)
            compare(content.width, 900)

            mouseClick(button)
            verify(panel.visible)
            compare(content.width, 900, "the drawer lies over the content")
            verify(findChild(home, "menu_sourehList").activeFocus, "and has the keyboard")
            keyClick(Qt.Key_Escape)
            verify(!panel.visible)

            mouseClick(button)
            mouseClick(home, 50, home.height / 2)
            verify(!panel.visible, "a click beside it closes it")

            mouseClick(button)
            mouseClick(findChild(home, "menu_recents"))
            verify(!panel.visible, "an entry chosen closes it")
            tryVerify(() => content.currentItem && content.currentItem.objectName === "recentAyeScreen")

            home.width = 1150
            verify(panel.visible, "wide again, the menu is back beside the content")
            compare(content.width, 850)
        }

        function test_f11TogglesFullScreenAndF1ShowsTheKeys() {
            const home = makeHome()
            keyClick(Qt.Key_F11)
            verify(home.fullScreenFlag)
            keyClick(Qt.Key_F11)
            verify(!home.fullScreenFlag)
            keyClick(Qt.Key_F1)
            const sheet = findChild(home, "shortcutsDialog")
            verify(sheet, "the shortcuts sheet opens")
            tryVerify(() => sheet.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheet.visible)
        }

        function test_fullScreenButtonTogglesIconAndTooltip() {
            const home = makeHome()
            const button = findChild(home, "fullScreenButton")
            for (let i = 0; i < 2; ++i) {
                compare(button.tip, "حالت تمام صفحه")
                compare(button.icon.source, Assets.fullscreen)
                mouseClick(button)
                verify(home.fullScreenFlag)
                compare(button.tip, "خروج از حالت تمام صفحه")
                compare(button.icon.source, Assets.fullscreenExit)
                mouseClick(button)
                verify(!home.fullScreenFlag)
            }
        }

        // The tooltips on screen: the visible texts of the window's overlay.
        function shownToolTips() {
            return FontCheck.textItems(scene.Overlay.overlay).filter(t => t.visible && t.text.length > 0)
        }

        function test_toolTipShowsTheNewTextAfterAClickWithinItsDelay_data() {
            return [
                { tag: "tool panel", button: "toolPanelButton", before: "بستن نوار امکانات", after: "نمایش نوار امکانات" },
                { tag: "full screen", button: "fullScreenButton", before: "حالت تمام صفحه", after: "خروج از حالت تمام صفحه" }
            ]
        }
        function test_toolTipShowsTheNewTextAfterAClickWithinItsDelay(data) {
            const home = makeHome()
            const button = findChild(home, data.button)
            compare(button.tip, data.before)
            mouseMove(button, button.width / 2, button.height / 2)
            compare(shownToolTips().length, 0, "the first hover waits for the delay too")
            mouseClick(button) // long before the tooltip's 500 ms delay is over
            tryVerify(() => shownToolTips().length === 1, 3000, "the tooltip appears")
            const tip = shownToolTips()[0]
            compare(tip.text, "\u200F" + data.after)
            compare(tip.font.family, Theme.defaultFamily)
            mouseMove(scene, 5, scene.height - 5)
            tryVerify(() => shownToolTips().length === 0, 3000, "and goes with the mouse")
        }

        // The header's buttons are in the Tab chain, show their tooltip while they have the
        // keyboard, and take Return and Space.
        function test_headerButtonsWorkFromTheKeyboard_data() {
            return [
                { tag: "support", button: "supportButton", key: Qt.Key_Return, tip: "پشتیبانی" },
                { tag: "full screen", button: "fullScreenButton", key: Qt.Key_Space, tip: "حالت تمام صفحه" },
                { tag: "tool panel", button: "toolPanelButton", key: Qt.Key_Return, tip: "بستن نوار امکانات" }
            ]
        }
        function test_headerButtonsWorkFromTheKeyboard(data) {
            const home = makeHome()
            const button = findChild(home, data.button)
            verify(button.activeFocusOnTab)
            compare(button.Accessible.name, data.tip)
            button.forceActiveFocus(Qt.TabFocusReason)
            verify(button.visualFocus)
            tryVerify(() => shownToolTips().some(t => t.text === "\u200F" + data.tip), 3000,
                      "its tooltip shows while it has the keyboard")
            const panelShown = home.toolPanelFlag
            keyClick(data.key)
            if (data.button === "supportButton") {
                const dialog = findChild(home, "aboutUsDialog")
                verify(dialog, "the about-us dialog opens")
                tryVerify(() => dialog.opened)
                dialog.close()
                tryVerify(() => !dialog.visible)
            } else if (data.button === "fullScreenButton") {
                verify(home.fullScreenFlag)
                keyClick(data.key)
                verify(!home.fullScreenFlag)
            } else {
                compare(home.toolPanelFlag, !panelShown)
            }
        }

        function test_aboutDialogsCloseOnAClickOutside_data() {
            return [ { tag: "about us", book: false }, { tag: "about the book", book: true } ]
        }
        function test_aboutDialogsCloseOnAClickOutside(data) {
            const home = makeHome()
            const dialog = data.book ? home.showAboutBookDialog() : home.showAboutUsDialog()
            tryVerify(() => dialog.opened)
            compare(dialog.width, 420)
            compare(dialog.panelPadding, data.book ? 16 : 32)
            verify(dialog.height <= scene.height, "a long text scrolls inside the panel")
            const closed = []
            dialog.closed.connect(() => closed.push(true))
            mouseClick(scene, 10, scene.height - 10)
            tryVerify(() => closed.length === 1)
        }

        function test_everyMenuEntryOpensAFreshScreen_data() {
            return [
                { tag: "surah list", key: "sourehList", screen: "sourehListScreen" },
                { tag: "recents", key: "recents", screen: "recentAyeScreen" },
                { tag: "search", key: "search", screen: "searchInQuranScreen" },
                { tag: "bookmarks", key: "bookmarks", screen: "bookmarkScreen" }
            ]
        }
        function test_everyMenuEntryOpensAFreshScreen(data) {
            const home = makeHome()
            const content = findChild(home, "contentNavigator")
            tryCompare(content, "depth", 2, 3000)
            const button = findChild(home, "menu_" + data.key)
            verify(button.enabled)
            compare(button.opacity, 1)
            for (let i = 0; i < 2; ++i) {
                const before = content.currentItem
                mouseClick(button)
                tryVerify(() => !content.busy)
                compare(content.depth, 2)
                compare(content.currentItem.objectName, data.screen)
                verify(content.currentItem !== before, "a fresh screen")
            }
        }

        // A slow machine shows the list while it still slides in: Enter then must not be lost,
        // yet a second Enter while the reader slides in must not open another one.
        function test_enterWhileTheListSlidesInOpensOneReader() {
            const home = makeHome()
            const content = findChild(home, "contentNavigator")
            verify(content.busy, "the list is still sliding in")
            const list = findChild(home, "sourehList")
            tryVerify(() => list.count > 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(content.depth, 3)
            verify(content.busy, "the reader is sliding in")
            list.currentItem.activated()
            compare(content.depth, 3, "one reader")
            tryVerify(() => !content.busy)
            compare(content.currentItem.objectName, "sourehTextScreen")
        }

        function test_ctrlFOpensTheSearchWithItsFieldFocused() {
            const top = createTemporaryObject(topComponent, scene)
            top.forceActiveFocus()
            const home = top.currentItem
            const content = findChild(home, "contentNavigator")
            tryCompare(content, "depth", 2, 3000)
            tryVerify(() => !content.busy)
            keySequence(StandardKey.Find)
            tryVerify(() => content.currentItem.objectName === "searchInQuranScreen")
            const search = content.currentItem
            verify(search.field.activeFocus)
            keyClick("a")
            compare(search.field.text, "a")
            // Again: the same screen, its text selected for typing over.
            tryVerify(() => !content.busy)
            keySequence(StandardKey.Find)
            compare(content.currentItem, search)
            verify(search.field.activeFocus)
            compare(search.field.selectedText, "a")
        }

        function test_settingsOpenOverTheWholeWindowAndCloseBackToHome() {
            const top = createTemporaryObject(topComponent, scene)
            const home = top.currentItem
            waitForRendering(home)
            // The panel's end, where the small buttons are, scrolled into this short window.
            const scroll = findChild(home, "toolPanelScroll")
            scroll.contentY = scroll.contentHeight - scroll.height
            waitForRendering(home)
            mouseClick(findChild(home, "settingsButton"))
            tryVerify(() => top.depth === 2 && !top.busy, 5000)
            const settings = top.currentItem
            compare(settings.objectName, "settingScreen")
            compare(settings.width, scene.width)
            verify(settings.activeFocus)
            keySequence(StandardKey.Find)
            compare(top.currentItem, settings, "the home screen's keys wait under the settings")
            keyClick(Qt.Key_Escape)
            tryVerify(() => top.depth === 1 && !top.busy, 5000)
            compare(top.currentItem, home)
        }
    }
}
