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
            mouseDrag(row, row.width * 0.5, row.height / 3, row.width * 0.15, 0, Qt.LeftButton, Qt.NoModifier, 40)
            tryCompare(row.swipe, "position", 0, 3000)
            compare(TestHooks.bookmarks(), ["1:1"])
        }

        function test_shownAgainAfterTheReaderItListsTheStoreAsItIsNow() {
            for (let aye = 1; aye <= 7; ++aye)
                TestHooks.bookmark(2, aye)
            TestHooks.bookmark(3, 20)
            const s = makeScreen()
            s.list.positionViewAtEnd()
            const y = s.list.contentY
            verify(y > 0)
            const last = s.list.itemAtIndex(7)
            mouseClick(last, last.width / 2, 20)
            tryCompare(s.stack, "depth", 2, 5000)
            const reader = s.stack.currentItem
            compare(reader.soureh.id, 3)
            compare(reader.initialAyeNumber, 20)
            // Removed in the reader (as its options would).
            AyeActions.unBookmark(reader.controller.model.refAt(19))
            tryVerify(() => !s.stack.busy)
            s.stack.pop()
            tryCompare(s.stack, "depth", 1)
            tryCompare(s.list, "count", 7)
            compare(TestHooks.bookmarks().indexOf("3:20"), -1)
            verify(Math.abs(s.list.contentY - Math.min(y, s.list.contentHeight - s.list.height)) <= 1, "the list keeps its place")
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
