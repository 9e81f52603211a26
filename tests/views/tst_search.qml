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
            initialItem: SearchInQuran {}
        }
    }

    Component {
        id: plainLine
        HighlightedTextWidget {}
    }

    TestCase {
        name: "SearchInQuran"
        when: windowShown

        function makeSearch() {
            const stack = createTemporaryObject(stackComponent, scene)
            stack.forceActiveFocus()
            const screen = stack.currentItem
            const list = findChild(screen, "resultList")
            tryCompare(screen.controller, "status", ScreenStatus.Ready, 15000)
            tryVerify(() => list.itemAtIndex(0) !== null)
            return { stack: stack, screen: screen, list: list, field: screen.field }
        }
        function search(s, text, mode) {
            if (mode !== undefined)
                mouseClick(findChild(s.screen, "modeSegment" + mode))
            s.field.forceActiveFocus()
            s.field.text = text
            keyClick(Qt.Key_Return)
            tryVerify(() => s.screen.controller.status === ScreenStatus.Ready
                      && (s.list.count === 0 || s.list.itemAtIndex(0) !== null), 15000)
        }
        function lines(row) {
            return { arabic: findChild(row, "arabicLine"), translation: findChild(row, "translationLine") }
        }
        // The marked stretches of a line, as text.
        function marked(line) {
            const out = []
            for (let i = 0; i + 1 < line.marks.length; i += 2)
                out.push(line.text.substr(line.marks[i], line.marks[i + 1]))
            return out
        }
        // The letters of an Arabic text without harakat and marks, alef forms as plain alef.
        function letters(text) {
            return text.replace(/[\u064B-\u065F\u0670\u06D6-\u06ED\u0640]/g, "").replace(/[\u0622\u0623\u0625\u0671]/g, "\u0627")
        }

        function test_opensWithEveryAyahAndNothingHighlighted() {
            const s = makeSearch()
            compare(s.list.count, 6236)
            verify(s.field.activeFocus, "the field takes the keyboard at once")
            const first = lines(s.list.itemAtIndex(0))
            verify(!first.arabic.highlighted && !first.translation.highlighted)
            compare(findChild(s.list.itemAtIndex(0), "heading").text, "\u200Fسوره الفاتحه - آیه ١")
            compare(first.arabic.text, "بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ(١)", "the Uthmani text, as published")
            verify(s.list.itemAtIndex(200) === null, "rows out of view are not built")
        }

        function test_onlyTheFirstOccurrenceInTheModesLineIsHighlighted() {
            const s = makeSearch()
            search(s, "  الله ")
            const count = s.list.count
            verify(count > 1000 && count < 6236)
            let twice = 0
            for (let i = 0; i < 12; ++i) {
                s.list.positionViewAtIndex(i, ListView.Contain)
                const l = lines(s.list.itemAtIndex(i))
                verify(l.arabic.highlighted, "row " + i)
                verify(!l.translation.highlighted, "the translation is not the mode's line")
                const found = marked(l.arabic)
                compare(found.length, 1)
                verify(letters(found[0]).indexOf("الله") >= 0, found[0])
                verify(letters(l.arabic.text.substr(0, l.arabic.marks[0])).indexOf("الله") < 0, "the first occurrence")
                if (letters(l.arabic.text).split("الله").length > 2)
                    ++twice
            }
            verify(twice > 0, "some of these rows hold the word twice")
        }

        function test_switchingTheModeDoesNotSearchAndEnterSearchesTheOtherField() {
            const s = makeSearch()
            search(s, "موسی", 1)
            const count = s.list.count
            let row = lines(s.list.itemAtIndex(0))
            verify(row.translation.highlighted && !row.arabic.highlighted)
            compare(marked(row.translation), ["موسی"])

            let statusChanges = 0
            const counter = () => ++statusChanges
            s.screen.controller.statusChanged.connect(counter)
            mouseClick(findChild(s.screen, "modeSegment0"))
            compare(s.screen.controller.mode, SearchInQuranController.Quran)
            wait(100)
            s.screen.controller.statusChanged.disconnect(counter)
            compare(statusChanges, 0, "no search")
            compare(s.list.count, count)
            verify(lines(s.list.itemAtIndex(0)).translation.highlighted, "built rows stay as they are")

            search(s, "موسی")
            verify(s.list.count !== count)
            row = lines(s.list.itemAtIndex(0))
            verify(row.arabic.highlighted && !row.translation.highlighted)
        }

        function test_nothingFoundShowsTheFieldAboveAnEmptyList() {
            const s = makeSearch()
            search(s, "qqq")
            compare(s.list.count, 0)
            verify(s.list.visible && s.field.visible && findChild(s.screen, "modeSwitch").visible)
            verify(!findChild(s.screen, "errorView").visible)
            const heading = findChild(s.screen, "resultHeading")
            verify(heading.visible)
            compare(heading.text, "\u200Fآیه‌ای پیدا نشد؛ املای واژه‌ها را بررسی کنید")
            search(s, "امنوا")
            compare(heading.text, "\u200F٢٦٦ آیه پیدا شد")
            search(s, "")
            verify(!heading.visible, "no heading over every ayah")
        }

        // A folded query, also one that starts or ends inside a word, is marked on the Uthmani
        // (or translation) letters it stands for, behind the text: the marked line is laid
        // out exactly as the plain one, so no letter loses its joined form.
        function test_foldedQueriesMarkTheRightWordsWithoutSplittingThem_data() {
            return [
                { tag: "inside a word", query: "نور", mode: 0, ref: [2, 17], marks: ["نُورِ"] },
                { tag: "after the article", query: "رحمن", mode: 0, ref: [1, 1], marks: ["رَّحْمَٰنِ"] },
                { tag: "Arabic keyboard, whole word", query: "الرحيم", mode: 0, ref: [1, 1], marks: ["ٱلرَّحِيمِ"] },
                { tag: "words in another order", query: "الرحيم الرحمن", mode: 0, ref: [1, 1], marks: ["ٱلرَّحْمَٰنِ", "ٱلرَّحِيمِ"] },
                { tag: "vocative joined to its noun", query: "يا ايها الناس", mode: 0, ref: [2, 21], marks: ["يَٰٓأَيُّهَا ٱلنَّاسُ"] },
                { tag: "translation, inside a word", query: "ردگار", mode: 1, ref: [2, 21], marks: ["ردگار"] },
            ]
        }
        function test_foldedQueriesMarkTheRightWordsWithoutSplittingThem(data) {
            const s = makeSearch()
            search(s, data.query, data.mode)
            let row = null
            for (let i = 0; i < s.list.count && !row; ++i) {
                s.list.positionViewAtIndex(i, ListView.Contain)
                const r = s.list.itemAtIndex(i)
                if (r.item.chapter === data.ref[0] && r.item.verse === data.ref[1])
                    row = r
            }
            verify(row, "the ayah is found")
            const line = data.mode === 0 ? lines(row).arabic : lines(row).translation
            compare(marked(line), data.marks)
            const edit = findChild(line, "markedText")
            verify(edit.visible)
            verify(line.markRects.length >= data.marks.length)
            for (const r of line.markRects)
                verify(r.width > 0 && r.width < edit.contentWidth, "a mark covers part of the line")

            // The same text without marks, as the unmarked rows draw it.
            const plain = createTemporaryObject(plainLine, scene, { width: line.width, text: line.text, font: line.font })
            const plainText = findChild(plain, "plainText")
            verify(plainText.visible)
            compare(edit.lineCount, plainText.lineCount)
            fuzzyCompare(edit.contentWidth, plainText.contentWidth, 0.5)
        }

        function test_theFieldKeepsItsTextAndFocusWhileASearchRuns() {
            const s = makeSearch()
            s.field.text = "الله"
            // What the screen shows the moment the search starts loading.
            const seen = []
            const record = () => {
                if (s.screen.controller.status === ScreenStatus.Loading)
                    seen.push([s.field.visible, s.field.activeFocus, findChild(s.screen, "modeSwitch").visible,
                               findChild(s.screen, "loadingIndicator").visible, s.list.visible])
            }
            s.screen.controller.statusChanged.connect(record)
            keyClick(Qt.Key_Return)
            tryCompare(s.screen.controller, "status", ScreenStatus.Ready, 15000)
            s.screen.controller.statusChanged.disconnect(record)
            compare(seen, [[true, true, true, true, false]])
            verify(s.field.activeFocus)
            keyClick("b")
            compare(s.field.text, "اللهb")
        }

        function test_keyboardMovesBetweenFieldAndResultsAndEnterOpens() {
            const s = makeSearch()
            search(s, "الله")
            keyClick(Qt.Key_Down)
            verify(s.list.activeFocus)
            compare(s.list.currentIndex, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(s.list.currentIndex, 2)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            verify(s.field.activeFocus, "Up on the first result goes back to the field")
            keyClick(Qt.Key_Down)
            // A page down lands on a row further on, in view; a page up comes back.
            keyClick(Qt.Key_PageDown)
            const paged = s.list.currentIndex
            verify(paged > 0)
            tryVerify(() => s.list.currentItem.y + s.list.currentItem.height > s.list.contentY
                      && s.list.currentItem.y < s.list.contentY + s.list.height)
            keyClick(Qt.Key_PageUp)
            verify(s.list.currentIndex < paged)
            keyClick(Qt.Key_End)
            compare(s.list.currentIndex, s.list.count - 1)
            keyClick(Qt.Key_Home)
            compare(s.list.currentIndex, 0)
            keyClick(Qt.Key_Escape)
            verify(s.field.activeFocus, "Escape goes back to the field")
            compare(s.field.text, "الله")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            TestHooks.setClipboardText("")
            keySequence("Ctrl+C")
            compare(TestHooks.clipboardText().split("\n")[1], s.list.currentItem.translation + "(" + Helpers.arabicNumber(s.list.currentItem.item.verse) + ")")
            const expected = s.list.currentItem.item
            keyClick(Qt.Key_Return)
            tryCompare(s.stack, "depth", 2, 5000)
            compare(s.stack.currentItem.soureh.id, expected.chapter)
            compare(s.stack.currentItem.initialAyeNumber, expected.verse)
        }

        function test_aClickOpensTheReaderAtTheAyahAndBackKeepsTheScreen() {
            const s = makeSearch()
            s.field.text = "  "
            // 3:20 is row 7 + 286 + 19 of every ayah.
            const row = 7 + 286 + 19
            s.list.positionViewAtIndex(row, ListView.Beginning)
            tryVerify(() => s.list.itemAtIndex(row) !== null)
            const y = s.list.contentY
            const recents = TestHooks.recentCount()
            // A double click opens one reader.
            mouseDoubleClickSequence(s.list.itemAtIndex(row))
            tryCompare(s.stack, "depth", 2, 5000)
            wait(300)
            compare(s.stack.depth, 2)
            const reader = s.stack.currentItem
            compare(reader.soureh.id, 3)
            compare(reader.initialAyeNumber, 20)
            tryCompare(reader.controller, "currentVerse", 20, 10000)
            tryVerify(() => !s.stack.busy)
            s.stack.pop()
            tryCompare(s.stack, "depth", 1)
            tryVerify(() => !s.stack.busy)
            compare(TestHooks.recentCount(), recents + 1, "one reader was left")
            compare(s.field.text, "  ")
            compare(s.list.count, 6236)
            compare(s.list.contentY, y)
        }

        function test_longPressCopiesTheAyahAndItsTranslation() {
            const s = makeSearch()
            TestHooks.setClipboardText("")
            const row = s.list.itemAtIndex(0)
            mousePress(row)
            wait(Qt.styleHints.mousePressAndHoldInterval + 300)
            mouseRelease(row)
            const copied = TestHooks.clipboardText().split("\n")
            compare(copied.length, 2)
            compare(copied[1], row.translation + "(١)")
            compare(copied[0], row.arabicLine, "the Arabic text as shown")
            tryVerify(() => TestHooks.snackBarsSeen().indexOf("متن آیه و ترجمه باموفقیت کپی شد") >= 0, 5000)
            compare(s.stack.depth, 1, "a long press opens nothing")
        }

        function test_segmentsNeverGetNarrowerThanTheirText() {
            const s = makeSearch()
            const segment = findChild(s.screen, "modeSegment1")
            compare(segment.width, Math.max(150, scene.Window.width / 2 - 183))
            const window = scene.Window.window
            const width = window.width
            window.width = 500
            tryCompare(segment, "width", 150)
            verify(segment.implicitContentWidth <= segment.width)
            window.width = width
            // Right to left: "جستجو در قرآن" first, on the right.
            verify(findChild(s.screen, "modeSegment0").x > segment.x)
        }
    }
}
