import QtQuick
import QtQuick.Controls
import QtTest
import Noravel
import NoravelTest

Item {
    id: scene
    width: 1000
    height: 560

    Component {
        id: homeComponent
        HomeScreen { anchors.fill: parent }
    }

    TestCase {
        name: "HomeScreen"
        when: windowShown

        function makeHome() {
            const home = createTemporaryObject(homeComponent, scene)
            waitForRendering(home)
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

        function test_fullScreenButtonTogglesIconAndTooltip() {
            const home = makeHome()
            const button = findChild(home, "fullScreenButton")
            for (let i = 0; i < 2; ++i) {
                compare(button.tip, "حالت تمام صفحه")
                compare(button.icon, Assets.fullscreen)
                mouseClick(button)
                verify(home.fullScreenFlag)
                compare(button.tip, "خروج از حالت تمام صفحه")
                compare(button.icon, Assets.fullscreenExit)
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
            mouseClick(button) // long before the tooltip's 500 ms delay is over
            tryVerify(() => shownToolTips().length === 1, 3000, "the tooltip appears")
            const tip = shownToolTips()[0]
            compare(tip.text, "\u200F" + data.after)
            compare(tip.font.family, Theme.defaultFamily)
            mouseMove(scene, 5, scene.height - 5)
            tryVerify(() => shownToolTips().length === 0, 3000, "and goes with the mouse")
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
    }
}
