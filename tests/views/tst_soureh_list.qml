import QtQuick
import QtQuick.Controls
import QtTest
import Noravel

Item {
    id: scene
    width: 900
    height: 720

    Component {
        id: stackComponent
        StackView {
            anchors.fill: parent
            focus: true
            initialItem: SourehListScreen {}
        }
    }

    TestCase {
        name: "SourehListScreen"
        when: windowShown

        function makeList() {
            const stack = createTemporaryObject(stackComponent, scene)
            stack.forceActiveFocus()
            const screen = stack.currentItem
            const list = findChild(screen, "sourehList")
            tryCompare(list, "count", 114, 10000)
            return { stack: stack, screen: screen, list: list, field: findChild(screen, "sourehFilter") }
        }
        function shownNumbers(list) {
            const numbers = []
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                numbers.push(Number(list.itemAtIndex(i).number))
            }
            return numbers
        }

        function test_filterFieldHasFocusAndFiltersByName() {
            const s = makeList()
            verify(s.field.activeFocus, "the filter field takes the keyboard at once")
            s.field.text = "ص"
            tryCompare(s.list, "count", 8, 3000)
            compare(shownNumbers(s.list), [28, 37, 38, 41, 61, 103, 110, 112])
            // The field stays, with its text and focus, through the search.
            verify(s.field.visible && s.field.activeFocus)
            compare(s.field.text, "ص")
        }

        function test_typingInTheListGoesToTheField() {
            const s = makeList()
            keyClick(Qt.Key_Down)
            verify(s.list.activeFocus, "Down moves into the list")
            keyClick("a")
            verify(s.field.activeFocus)
            compare(s.field.text, "a")
        }

        function test_listKeysMoveByPageAndToTheEnds() {
            const s = makeList()
            keyClick(Qt.Key_Down)
            verify(s.list.activeFocus)
            keyClick(Qt.Key_End)
            compare(s.list.currentIndex, 113)
            keyClick(Qt.Key_PageUp)
            verify(s.list.currentIndex < 113 && s.list.currentIndex > 0)
            keyClick(Qt.Key_Home)
            compare(s.list.currentIndex, 0)
            keyClick(Qt.Key_PageDown)
            verify(s.list.currentIndex > 0)
            verify(s.list.activeFocus, "the page keys stay in the list")
        }

        function test_clickAndEnterOpenTheReader() {
            const s = makeList()
            const row = s.list.itemAtIndex(1)
            mouseClick(row)
            tryCompare(s.stack, "depth", 2)
            compare(s.stack.currentItem.soureh.id, 2)
            s.stack.pop(null, StackView.Immediate)
            tryCompare(s.stack, "depth", 1)

            // Enter with exactly one match opens it.
            s.field.forceActiveFocus()
            s.field.text = "یس"
            keyClick(Qt.Key_Return)
            tryCompare(s.stack, "depth", 2, 3000)
            compare(s.stack.currentItem.soureh.id, 36)
            compare(s.stack.get(0).objectName, "sourehListScreen", "the list stays beneath")
        }

        function test_nothingFoundSaysSo() {
            const s = makeList()
            const empty = findChild(s.screen, "emptyView")
            verify(!empty.visible)
            s.field.text = "كوثرx"
            tryCompare(s.list, "count", 0, 3000)
            tryVerify(() => empty.visible, 3000)
            compare(empty.text, "\u200Fسوره\u200Cای با این نام پیدا نشد")
            verify(s.field.visible && s.field.activeFocus, "the field stays to correct the text")
            s.field.text = "كوثر"
            tryCompare(s.list, "count", 1, 3000)
            verify(!empty.visible)
        }

        // Enter before, as and after the debounce fires: whichever search answers, the one
        // match opens.
        function test_enterOpensTheOneMatchWhateverTheTiming_data() {
            return [
                { tag: "at once, arabic yeh", typed: "يس", delay: 0, id: 36 },
                { tag: "as the debounce fires, persian digits", typed: "۳۶", delay: 500, id: 36 },
                { tag: "just after it, arabic-indic digits", typed: "٣٦", delay: 520, id: 36 },
                { tag: "after the list settled, a name as shown", typed: "الكوثر", delay: 900, id: 108 },
            ]
        }
        function test_enterOpensTheOneMatchWhateverTheTiming(data) {
            const s = makeList()
            s.field.text = data.typed
            wait(data.delay)
            keyClick(Qt.Key_Return)
            tryCompare(s.stack, "depth", 2, 3000)
            compare(s.stack.currentItem.soureh.id, data.id)
            // The debounce's later answer opens nothing more.
            wait(600)
            compare(s.stack.depth, 2)
        }
    }
}
