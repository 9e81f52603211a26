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
            initialItem: BookmarkScreen {}
        }
    }

    TestCase {
        name: "BookmarkScreen"
        when: windowShown

        function init() {
            TestHooks.clearBookmarks()
        }

        function makeScreen() {
            const stack = createTemporaryObject(stackComponent, scene)
            stack.forceActiveFocus()
            const screen = stack.currentItem
            tryCompare(screen.controller, "status", ScreenStatus.Ready, 10000)
            tryVerify(() => !stack.busy)
            // The list lays its rows out in the frame after it is shown.
            waitForRendering(screen)
            return { stack: stack, screen: screen, list: screen.list }
        }
        function headings(list) {
            const out = []
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                out.push(findChild(list.itemAtIndex(i), "heading").text)
            }
            return out
        }

        function test_emptyStore() {
            const s = makeScreen()
            compare(s.list.count, 0)
            verify(findChild(s.screen, "emptyView").visible)
            compare(findChild(s.screen, "emptyView").text, "\u200Fآیه ای نشان نشده است")
        }

        function test_rowsInQuranOrderWithAndWithoutTimeStamp() {
            TestHooks.bookmark(114, 6)
            TestHooks.bookmark(2, 255, false)
            TestHooks.bookmark(1, 1)
            const s = makeScreen()
            compare(headings(s.list), ["\u200Fسوره الفاتحه - آیه ١", "\u200Fسوره البقره - آیه ٢٥٥", "\u200Fسوره الناس - آیه ٦"])
            s.list.positionViewAtBeginning()
            const stamped = findChild(s.list.itemAtIndex(0), "time")
            verify(stamped.visible && /٢?[٠-٩]+:[٠-٩]+$/.test(stamped.text), stamped.text)
            verify(!findChild(s.list.itemAtIndex(1), "time").visible, "no stamp, no time line")
            compare(findChild(s.list.itemAtIndex(1), "arabicText").text.slice(-5), "(٢٥٥)")
            compare(findChild(s.list.itemAtIndex(0), "deleteButton").width, 250)
        }

        function test_removeByButtonThenBySwipeToTheEmptyView() {
            TestHooks.bookmark(1, 1)
            TestHooks.bookmark(36, 1)
            const s = makeScreen()
            compare(s.list.count, 2)
            mouseClick(findChild(s.list.itemAtIndex(0), "deleteButton"))
            tryCompare(s.list, "count", 1)
            compare(TestHooks.bookmarks(), ["36:1"])
            const row = s.list.itemAtIndex(0)
            // A mouse drag across most of the row, right to left.
            mouseDrag(row, row.width * 0.8, row.height / 3, -row.width * 0.7, 0, Qt.LeftButton, Qt.NoModifier, 40)
            tryCompare(s.list, "count", 0, 5000)
            compare(TestHooks.bookmarks(), [])
            verify(findChild(s.screen, "emptyView").visible)
            compare(s.stack.depth, 1, "a drag opens nothing")
        }

        function test_aShortDragSnapsBack() {
            TestHooks.bookmark(1, 1)
            const s = makeScreen()
            const row = s.list.itemAtIndex(0)
            // Slowly, a tenth of the row: neither past the middle nor a flick.
            const x = row.width / 2, y = row.height / 3
            mousePress(row, x, y)
            for (let step = 1; step <= 5; ++step)
                mouseMove(row, x + row.width * 0.02 * step, y, 100)
            verify(row.swipe.position > 0.05)
            mouseRelease(row, x + row.width * 0.1, y, Qt.LeftButton, Qt.NoModifier, 200)
            tryCompare(row.swipe, "position", 0, 3000)
            verify(!row.swipe.complete)
            compare(TestHooks.bookmarks(), ["1:1"])
        }

        function test_shownAgainAfterTheReaderItListsTheStoreAsItIsNow() {
            for (let aye = 1; aye <= 11; ++aye)
                TestHooks.bookmark(2, aye)
            const s = makeScreen()
            s.list.positionViewAtIndex(3, ListView.Beginning)
            s.list.contentY += 10
            const row = s.list.itemAtIndex(3)
            mouseClick(row, row.width / 2, row.height / 2)
            tryCompare(s.stack, "depth", 2, 5000)
            const reader = s.stack.currentItem
            compare(reader.soureh.id, 2)
            compare(reader.initialAyeNumber, 4)
            tryCompare(reader.controller, "status", ScreenStatus.Ready, 10000)
            // Removed in the reader (as its options would).
            AyeActions.unBookmark(reader.controller.model.refAt(3))
            tryVerify(() => !TestHooks.isBookmarked(2, 4))
            tryVerify(() => !s.stack.busy)
            s.stack.pop()
            tryCompare(s.stack, "depth", 1)
            tryCompare(s.list, "count", 10)
            tryVerify(() => s.list.visible)
            // The list keeps its place: the fourth row at the top, 10 pixels into it.
            const top = s.list.itemAt(s.list.width / 2, s.list.contentY + 1)
            compare(top, s.list.itemAtIndex(3))
            compare(s.list.contentY - top.y, 10)
            compare(findChild(top, "heading").text, "\u200Fسوره البقره - آیه ٥")
            // The row clicked, not the first, is the one the keys act on.
            compare(s.list.currentIndex, 3)
        }

        function test_keyboard() {
            for (let aye = 1; aye <= 9; ++aye)
                TestHooks.bookmark(2, aye)
            const s = makeScreen()
            verify(s.list.activeFocus, "the list takes the keyboard at once")
            keyClick(Qt.Key_Down)
            compare(s.list.currentIndex, 1)
            keyClick(Qt.Key_End)
            compare(s.list.currentIndex, 8)
            keyClick(Qt.Key_PageUp)
            verify(s.list.currentIndex < 8)
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Delete)
            tryCompare(s.list, "count", 8)
            compare(TestHooks.bookmarks().indexOf("2:1"), -1)
            tryVerify(() => s.list.activeFocus)
            keyClick(Qt.Key_Down)
            const expected = s.list.currentItem.item
            keyClick(Qt.Key_Return)
            tryCompare(s.stack, "depth", 2, 5000)
            compare(s.stack.currentItem.soureh.id, 2)
            compare(s.stack.currentItem.initialAyeNumber, expected.verse)
        }

        function test_longPressCopies() {
            TestHooks.bookmark(1, 1)
            const s = makeScreen()
            TestHooks.setClipboardText("")
            const row = s.list.itemAtIndex(0)
            mousePress(row, row.width / 2, 20)
            wait(Qt.styleHints.mousePressAndHoldInterval + 300)
            mouseRelease(row, row.width / 2, 20)
            verify(TestHooks.clipboardText().endsWith(row.translation + "(١)"))
            tryVerify(() => TestHooks.snackBarsSeen().indexOf("متن آیه و ترجمه باموفقیت کپی شد") >= 0, 5000)
            compare(s.stack.depth, 1)
            compare(TestHooks.bookmarks(), ["1:1"])
        }
    }
}
