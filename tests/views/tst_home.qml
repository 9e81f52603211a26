import QtQuick
import QtQuick.Controls
import QtTest
import Noravel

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
