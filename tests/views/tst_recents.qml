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
            focus: true
            initialItem: RecentAyeScreen {}
        }
    }

    TestCase {
        name: "RecentAyeScreen"
        when: windowShown

        function init() {
            TestHooks.clearRecents()
        }

        function makeScreen() {
            const stack = createTemporaryObject(stackComponent, scene)
            stack.forceActiveFocus()
            const screen = stack.currentItem
            tryCompare(screen.controller, "status", ScreenStatus.Ready, 10000)
            tryVerify(() => !stack.busy)
            // The list lays its rows out in the frame after it is shown.
            waitForRendering(screen)
            return { stack: stack, screen: screen, list: screen.list, button: findChild(screen, "clearButton") }
        }

        function test_emptyHistoryHasNoClearButton() {
            const s = makeScreen()
            verify(findChild(s.screen, "emptyView").visible)
            compare(findChild(s.screen, "emptyView").text, "\u200Fتاریخچه مشاهدات خالی است")
            verify(!s.button.visible)
        }

        function test_newestFirstEachWithItsOwnStamp() {
            TestHooks.addRecent(2, 255)
            TestHooks.addRecent(1, 1)
            TestHooks.addRecent(2, 255)
            const s = makeScreen()
            compare(s.list.count, 3)
            const headings = [0, 1, 2].map(i => {
                s.list.positionViewAtIndex(i, ListView.Contain)
                return findChild(s.list.itemAtIndex(i), "heading").text
            })
            compare(headings, ["\u200Fسوره البقره - آیه ٢٥٥", "\u200Fسوره الفاتحه - آیه ١", "\u200Fسوره البقره - آیه ٢٥٥"])
            s.list.positionViewAtBeginning()
            verify(findChild(s.list.itemAtIndex(0), "time").visible)
            const remove = findChild(s.list.itemAtIndex(0), "deleteButton")
            verify(!remove || !remove.visible, "no remove button")
        }

        function test_clearButtonHidesScrollingDownAndShowsScrollingUp() {
            for (let aye = 1; aye <= 20; ++aye)
                TestHooks.addRecent(2, aye)
            const s = makeScreen()
            verify(s.button.visible)
            compare(s.button.opacity, 1)
            compare(s.button.width, 160)
            compare(s.button.height, 60)
            mouseWheel(s.list, s.list.width / 2, s.list.height / 2, 0, -240)
            tryVerify(() => s.list.contentY > 0)
            verify(!s.screen.showClearButton)
            tryCompare(s.button, "opacity", 0, 1000)
            // The opacity when the button is asked to come back: it fades in from there.
            let opacityAtShow = -1
            const onShow = () => opacityAtShow = s.button.opacity
            s.screen.showClearButtonChanged.connect(onShow)
            mouseWheel(s.list, s.list.width / 2, s.list.height / 2, 0, 120)
            tryVerify(() => s.screen.showClearButton)
            s.screen.showClearButtonChanged.disconnect(onShow)
            compare(opacityAtShow, 0)
            tryCompare(s.button, "opacity", 1, 1000)
        }

        function test_clearEmptiesTheHistoryAtOnce() {
            TestHooks.addRecent(1, 1)
            TestHooks.addRecent(1, 2)
            const s = makeScreen()
            mouseClick(s.button)
            tryCompare(s.list, "count", 0)
            compare(TestHooks.recentCount(), 0)
            verify(findChild(s.screen, "emptyView").visible)
            verify(!s.button.visible)
        }

        function test_aRowOpensTheReaderAtItsAyah_data() {
            return [ { tag: "click", key: false }, { tag: "Enter", key: true } ]
        }
        function test_aRowOpensTheReaderAtItsAyah(data) {
            TestHooks.addRecent(3, 20)
            const s = makeScreen()
            if (data.key)
                keyClick(Qt.Key_Return)
            else
                mouseClick(s.list.itemAtIndex(0))
            tryCompare(s.stack, "depth", 2, 5000)
            compare(s.stack.currentItem.soureh.id, 3)
            compare(s.stack.currentItem.initialAyeNumber, 20)
            tryVerify(() => !s.stack.busy)
            s.stack.pop()
            tryCompare(s.stack, "depth", 1)
            compare(s.list.count, 1, "the new recent shows at the next load, not at once")
        }
    }
}
