import QtQuick
import QtQuick.Controls
import QtTest
import Noravel
import NoravelTest

Item {
    id: scene
    width: 1100
    height: 720

    Component {
        id: stackComponent
        StackView {
            anchors.fill: parent
            focus: true
            initialItem: Item { objectName: "opener" }
        }
    }
    Component {
        id: openerComponent
        ReaderOpener {}
    }
    Component {
        id: readerComponent
        SourehTextScreen {}
    }

    TestCase {
        name: "SourehTextScreen"
        when: windowShown

        function openReader(surah, aye) {
            const stack = createTemporaryObject(stackComponent, scene)
            const opener = createTemporaryObject(openerComponent, scene, { view: stack })
            const reader = opener.open(TestHooks.soureh(surah), aye || 0)
            verify(reader)
            tryVerify(() => !stack.busy)
            stack.forceActiveFocus()
            tryCompare(reader.controller, "status", ScreenStatus.Ready, 10000)
            waitForRendering(reader)
            return { stack: stack, reader: reader, list: findChild(reader, "ayeList") }
        }
        function topRow(list) {
            return list.indexAt(list.width / 2, list.contentY + 1)
        }
        function indicator(reader, name) {
            return findChild(reader, name).contentItem.text
        }
        function settle(list) {
            tryVerify(() => !list.moving && !list.flicking, 3000)
            wait(50)
        }

        // In place of the rows, a reader that cannot load shows why and a retry (its state
        // view is made only when the page needs one).
        function test_aReaderThatCannotLoadShowsTheErrorAndRetry() {
            const stack = createTemporaryObject(stackComponent, scene)
            const reader = stack.push(readerComponent)
            tryCompare(reader.controller, "status", ScreenStatus.Error, 10000)
            const error = findChild(reader, "errorView")
            verify(error, "no error view")
            tryVerify(() => error.visible)
            verify(!findChild(reader, "ayeList").visible)
            const retry = findChild(reader, "retryButton")
            verify(retry.visible)
            mouseClick(retry)
            tryCompare(reader.controller, "status", ScreenStatus.Error)
            verify(error.visible)
        }

        function test_opensAtTheInitialAyahAndItsIndicators() {
            const r = openReader(2, 255)
            tryCompare(r.reader.controller, "currentVerse", 255)
            compare(topRow(r.list), 254)
            fuzzyCompare(r.list.itemAtIndex(254).y, r.list.contentY, 1)
            compare(indicator(r.reader, "pageIndicator"), "\u200Fصفحه\n٤٢")
            compare(indicator(r.reader, "juzIndicator"), "\u200Fجزء\n٣")
            compare(indicator(r.reader, "ayeIndicator"), "\u200Fآیه\n٢٥٥")
            verify(r.list.count === 286)
            // Lazily built: far rows have no item.
            verify(r.list.itemAtIndex(10) === null, "rows out of view are not built")
            compare(findChild(r.reader, "title").text, "\u200Fسورة " + TestHooks.soureh(2).name)
        }

        // Every picture stays in the scene graph's shared atlas: none mipmapped (a mipmapped
        // one gets a texture and sampler of its own, which the software GL rasterizer compiles
        // new shaders for in the frame that first shows it), and the asset pictures are decoded
        // at most twice the size they are drawn, where smooth filtering alone draws them cleanly.
        function test_picturesAreNotMipmappedAndDecodedNearTheirDrawnSize() {
            const r = openReader(2)
            const pictures = []
            const walk = item => {
                if (item.mipmap !== undefined && item.sourceSize !== undefined && item.visible)
                    pictures.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(r.reader)
            let assets = 0
            for (const p of pictures) {
                verify(!p.mipmap, "mipmapped: " + p.source)
                if (p.parent.blendMode === undefined)
                    continue
                ++assets
                tryCompare(p, "status", Image.Ready)
                const drawn = Math.max(p.paintedWidth, p.paintedHeight) * Screen.devicePixelRatio
                verify(Math.max(p.sourceSize.width, p.sourceSize.height) <= 2 * drawn + 1,
                       p.source + " decoded at " + p.sourceSize + " for " + drawn + " px")
            }
            // The tool panel's pictures at least.
            verify(assets >= 5, assets + " asset pictures")
        }

        function test_openingAtZeroOrLessStartsAtTheTop_data() {
            return [ { tag: "zero", aye: 0 }, { tag: "negative", aye: -4 }, { tag: "beyond", aye: 9999 } ]
        }
        function test_openingAtZeroOrLessStartsAtTheTop(data) {
            const r = openReader(2, data.aye)
            if (data.aye > 0) {
                // As far as the list goes: the last row is in view.
                tryVerify(() => {
                    const last = r.list.itemAtIndex(285)
                    return last && last.y + last.height <= r.list.contentY + r.list.height + 1
                }, 3000, "the last row is in view")
            } else {
                compare(topRow(r.list), 0)
                compare(r.reader.controller.currentVerse, 1)
            }
        }

        // End and Home land on the last and first ayah at once, the indicators with them.
        function test_endAndHomeGoToTheEndsWithTheirIndicators() {
            const r = openReader(2)
            keyClick(Qt.Key_End)
            tryCompare(r.reader.controller, "currentVerse", 286)
            settle(r.list)
            const last = r.list.itemAtIndex(285)
            verify(last.y + last.height <= r.list.contentY + r.list.height + 0.5,
                   "the last ayah is wholly in view")
            compare(indicator(r.reader, "pageIndicator"), "\u200Fصفحه\n٤٩")
            compare(indicator(r.reader, "juzIndicator"), "\u200Fجزء\n٣")
            keyClick(Qt.Key_Home)
            tryCompare(r.reader.controller, "currentVerse", 1)
            compare(topRow(r.list), 0)
            compare(indicator(r.reader, "pageIndicator"), "\u200Fصفحه\n٢")
        }

        // The current ayah's row has the keyboard, so a screen reader reads the ayah the reader
        // is at: on opening, after scrolling by hand (which the row does not pull back) and
        // after a jump.
        function test_theCurrentAyahsRowHasTheKeyboard() {
            const r = openReader(2, 255)
            const rowHasKeyboard = () => r.list.currentItem !== null && r.list.currentItem.activeFocus
                                         && r.list.currentIndex === r.reader.controller.currentIndex
            tryCompare(r.reader.controller, "currentVerse", 255)
            tryVerify(rowHasKeyboard)
            keyClick(Qt.Key_PageDown)
            tryVerify(() => r.reader.controller.currentVerse > 256)
            tryVerify(rowHasKeyboard)
            settle(r.list)
            const y = r.list.contentY
            wait(300)
            fuzzyCompare(r.list.contentY, y, 0.5)
            keyClick(Qt.Key_End)
            tryCompare(r.reader.controller, "currentVerse", 286)
            tryVerify(rowHasKeyboard)
        }

        // The keys of the reader's own actions act on the current ayah and surah.
        function test_keysForTheCurrentAyahAndTheNeighbourSurahs() {
            const r = openReader(2, 255)
            tryCompare(r.reader.controller, "currentVerse", 255)
            const item = r.reader.controller.model.refAt(254)
            const wasBookmarked = AyeActions.isBookmarked(item)
            keyClick(Qt.Key_D, Qt.ControlModifier)
            tryVerify(() => AyeActions.isBookmarked(item) !== wasBookmarked)
            keyClick(Qt.Key_D, Qt.ControlModifier)
            tryVerify(() => AyeActions.isBookmarked(item) === wasBookmarked)

            const size = r.reader.controller.fontSize
            keyClick(Qt.Key_Equal, Qt.ControlModifier)
            verify(r.reader.controller.fontSize > size)
            keyClick(Qt.Key_0, Qt.ControlModifier)
            tryCompare(r.reader.controller, "fontSize", 20)

            keyClick(Qt.Key_PageDown, Qt.ControlModifier)
            tryVerify(() => r.stack.currentItem !== r.reader && r.stack.currentItem.soureh.id === 3
                      && !r.stack.busy, 5000)
            const next = r.stack.currentItem
            tryCompare(next.controller, "status", ScreenStatus.Ready, 10000)
            next.forceActiveFocus()
            keyClick(Qt.Key_PageUp, Qt.ControlModifier)
            tryVerify(() => r.stack.currentItem !== next && r.stack.currentItem.soureh.id === 2, 5000)
        }

        function test_lastRowButtons_data() {
            return [
                { tag: "surah 1", surah: 1, previous: false, next: true },
                { tag: "surah 2", surah: 2, previous: true, next: true },
                { tag: "surah 114", surah: 114, previous: true, next: false }
            ]
        }
        function test_lastRowButtons(data) {
            const r = openReader(data.surah)
            r.list.positionViewAtEnd()
            const last = r.list.count - 1
            tryVerify(() => r.list.itemAtIndex(last) !== null)
            const row = r.list.itemAtIndex(last)
            // Rows without a button to show make none.
            const shown = (item, name) => {
                const button = findChild(item, name)
                return button !== null && button.visible
            }
            compare(shown(row, "previousSourehButton"), data.previous)
            compare(shown(row, "nextSourehButton"), data.next)
            compare(shown(row, "taligheButton"), false)
            if (last > 0) {
                const other = r.list.itemAtIndex(last - 1)
                verify(!shown(other, "previousSourehButton") && !shown(other, "nextSourehButton"))
            }
        }

        function test_nextSurahReplacesTheReaderAndBackReturnsToTheOpener() {
            const r = openReader(1)
            r.list.positionViewAtEnd()
            tryVerify(() => r.list.itemAtIndex(6) !== null)
            mouseClick(findChild(r.list.itemAtIndex(6), "nextSourehButton"))
            tryVerify(() => r.stack.currentItem !== r.reader && r.stack.currentItem.soureh.id === 2, 10000)
            compare(r.stack.depth, 2)
            const second = r.stack.currentItem
            tryCompare(second.controller, "status", ScreenStatus.Ready, 10000)
            tryVerify(() => !r.stack.busy)
            mouseClick(findChild(second, "backButton"))
            tryCompare(r.stack, "depth", 1)
            compare(r.stack.currentItem.objectName, "opener")
        }

        function test_pageChoiceInsideScrollsOutsideReplaces() {
            const r = openReader(2)
            r.reader.controller.choosePage(42)
            tryCompare(r.reader.controller, "currentVerse", 253, 3000)
            settle(r.list)
            compare(topRow(r.list), 252)
            compare(r.stack.currentItem, r.reader)

            r.reader.controller.choosePage(1)
            tryVerify(() => r.stack.currentItem !== r.reader, 10000)
            const replaced = r.stack.currentItem
            compare(replaced.soureh.id, 1)
            compare(replaced.initialAyeNumber, 1)
            compare(r.stack.depth, 2)
        }

        function test_juzInsideTheSurahStillReplaces() {
            const r = openReader(1)
            r.reader.controller.chooseJuz(1)
            tryVerify(() => r.stack.currentItem !== r.reader, 10000)
            compare(r.stack.currentItem.soureh.id, 1)
            compare(r.stack.currentItem.initialAyeNumber, 1)
        }

        function test_ayahDialogJumps() {
            const r = openReader(2)
            const dialog = r.reader.showAyeDialog()
            tryVerify(() => dialog.opened)
            compare(dialog.shownValue, 1)
            keyClick(Qt.Key_2); keyClick(Qt.Key_5); keyClick(Qt.Key_5)
            compare(dialog.shownValue, 255)
            keyClick(Qt.Key_Return)
            tryVerify(() => !dialog.visible)
            tryCompare(r.reader.controller, "currentVerse", 255, 3000)
            // The reader has the keyboard again: Down scrolls on from the ayah.
            verify(r.reader.holds(scene.Window.activeFocusItem))
            settle(r.list)
            const y = r.list.contentY
            keyClick(Qt.Key_Down)
            tryVerify(() => r.list.contentY > y, 2000)
        }

        function test_textSizeStepsStopAtTheBoundsAndLongPressResets() {
            const r = openReader(108)
            const increase = findChild(r.reader, "increaseTextSize")
            const decrease = findChild(r.reader, "decreaseTextSize")
            TestHooks.saveFontSize(48)
            compare(r.reader.controller.fontSize, 48)
            mouseClick(increase)
            compare(r.reader.controller.fontSize, 49)
            mouseClick(increase)
            compare(r.reader.controller.fontSize, 49)
            compare(SettingChangeNotifier.fontSize, 49, "each click is saved")
            TestHooks.saveFontSize(8)
            mouseClick(decrease)
            compare(r.reader.controller.fontSize, 7)
            mouseClick(decrease)
            compare(r.reader.controller.fontSize, 7)
            mousePress(increase)
            wait(Qt.styleHints.mousePressAndHoldInterval + 300)
            mouseRelease(increase)
            compare(r.reader.controller.fontSize, 20)
            // The keyboard steps by the same rules.
            keyClick(Qt.Key_Equal, Qt.ControlModifier)
            compare(r.reader.controller.fontSize, 21)
            keyClick(Qt.Key_Minus, Qt.ControlModifier)
            compare(r.reader.controller.fontSize, 20)
            const row = r.list.itemAtIndex(0)
            compare(findChild(row, "arabicText").font.pixelSize, 20)
        }

        function test_downloadAllGuard() {
            TestHooks.holdAudioDownloads()
            const r = openReader(1)
            TestHooks.forgetSnackBars()
            const tool = findChild(r.reader, "downloadAllTool")
            mouseClick(tool)
            const dialog = findChild(r.reader, "downloadLanguageDialog")
            verify(dialog)
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog, "arabicButton"))
            verify(r.reader.controller.downloadAllRunning)
            tryVerify(() => !findChild(r.reader, "downloadLanguageDialog"))
            mouseClick(tool)
            verify(!findChild(r.reader, "downloadLanguageDialog"), "no second dialog")
            tryVerify(() => TestHooks.snackBarsSeen().indexOf("لطفا تا اتمام دانلود صبر کنید") >= 0, 10000)
        }

        function test_optionsCopyEachFormat_data() {
            return [
                { tag: "ayah", button: "copyAyah", mark: "(٢٥٥)", translation: false, both: false },
                { tag: "translation", button: "copyTranslation", mark: "(٢٥٥)", translation: true, both: false },
                { tag: "both", button: "copyBoth", mark: "(٢٥٥)", translation: false, both: true }
            ]
        }
        function test_optionsCopyEachFormat(data) {
            const r = openReader(2, 255)
            tryCompare(r.reader.controller, "currentVerse", 255)
            const row = r.list.itemAtIndex(254)
            const arabic = r.reader.controller.model.data(r.reader.controller.model.index(254, 0), 257)
            const tr = findChild(row, "translationText").text.substring(1)
            TestHooks.setClipboardText("")
            mouseClick(row, row.width / 2, 20, Qt.RightButton)
            const dialog = findChild(r.reader, "quranOptionsDialog")
            tryVerify(() => dialog && dialog.opened)
            mouseClick(findChild(dialog, data.button))
            const expected = data.both ? arabic + "(٢٥٥)\n" + tr + "(٢٥٥)"
                           : (data.translation ? tr : arabic) + data.mark
            tryVerify(() => TestHooks.clipboardText() === expected)
        }

        function test_bookmarkAndUnbookmarkFromTheOptions() {
            TestHooks.clearBookmarks()
            const r = openReader(2, 255)
            tryCompare(r.reader.controller, "currentVerse", 255)
            const row = r.list.itemAtIndex(254)
            const mark = findChild(row, "bookmarkMark")
            for (const expectBookmarked of [false, true]) {
                compare(mark.visible, expectBookmarked)
                mouseClick(row, row.width / 2, 20, Qt.RightButton)
                const dialog = findChild(r.reader, "quranOptionsDialog")
                tryVerify(() => dialog && dialog.opened)
                const choice = findChild(dialog, "bookmarkChoice")
                compare(choice.title, expectBookmarked ? "\u200Fحذف از نشان شده ها" : "\u200Fاین آیه را نشان کن")
                mouseClick(choice)
                tryVerify(() => TestHooks.isBookmarked(2, 255) === !expectBookmarked)
                tryVerify(() => !findChild(r.reader, "quranOptionsDialog"))
                // The ribbon follows at once; the row next to it never had one.
                tryCompare(mark, "visible", !expectBookmarked)
                const next = r.list.itemAtIndex(255)
                verify(next)
                verify(!findChild(next, "bookmarkMark").visible)
            }
        }

        function test_leavingAddsTheCurrentAyahToTheRecents() {
            const before = TestHooks.recentCount()
            const r = openReader(2, 255)
            tryCompare(r.reader.controller, "currentVerse", 255)
            keyClick(Qt.Key_Escape)
            tryCompare(r.stack, "depth", 1)
            tryVerify(() => TestHooks.recentCount() === before + 1)
            compare(TestHooks.newestRecent(), "2:255")
        }

        function cleanup() {
            TestHooks.stopServingAudio()
            TestHooks.resetListening()
        }
        function playingRow(r) {
            return r.reader.controller.model.playingRow
        }
        function toolLabel(reader, name) {
            return findChild(reader, name).label
        }

        function test_spacePlaysTheSurahToItsEndAndStops() {
            TestHooks.serveAudio(108, 3, 1.0)
            const r = openReader(108)
            compare(toolLabel(r.reader, "playStopTool"), "پخش صوت")
            keyClick(Qt.Key_Space)
            verify(r.reader.controller.playing)
            compare(toolLabel(r.reader, "playStopTool"), "توقف صوت")
            tryCompare(r.reader.controller.model, "playingRow", 0, 10000)
            const first = r.list.itemAtIndex(0)
            compare(findChild(first, "arabicText").color, Theme.playingLight)
            tryCompare(r.reader.controller.model, "playingRow", 2, 10000)
            // The end of the surah switches playback off and clears the mark.
            tryCompare(r.reader.controller, "playing", false, 10000)
            compare(playingRow(r), -1)
            compare(toolLabel(r.reader, "playStopTool"), "پخش صوت")
            // Each file once, the next fetched while the one before plays.
            compare(TestHooks.audioRequests(), ["/data/Alafasy_128kbps/108001.mp3", "/data/Alafasy_128kbps/108002.mp3",
                                                "/data/Alafasy_128kbps/108003.mp3"])
            // Played to the end, so play starts again at the first ayah; Space stops it.
            keyClick(Qt.Key_Space)
            tryCompare(r.reader.controller.model, "playingRow", 0, 10000)
            keyClick(Qt.Key_Space)
            verify(!r.reader.controller.playing)
            compare(toolLabel(r.reader, "playStopTool"), "پخش صوت")
            compare(playingRow(r), -1)
        }

        function test_longPressPlaysFromTheRowAndTheListFollowsUntilScrolledByHand() {
            TestHooks.serveAudio(2, 12, 1.2)
            const r = openReader(2)
            const row = r.list.itemAtIndex(2)
            mousePress(row, row.width / 2, 10)
            wait(Qt.styleHints.mousePressAndHoldInterval + 200)
            mouseRelease(row, row.width / 2, 10)
            verify(r.reader.controller.playing)
            tryCompare(r.reader.controller.model, "playingRow", 2, 10000)
            // Each step scrolls its row to the top over a second.
            tryCompare(r.reader.controller.model, "playingRow", 3, 10000)
            settle(r.list)
            tryVerify(() => topRow(r.list) === 3, 3000)
            // Scrolled by hand: the list stays where the user put it.
            keyClick(Qt.Key_Down)
            settle(r.list)
            const y = r.list.contentY
            tryCompare(r.reader.controller.model, "playingRow", 5, 10000)
            wait(1100)
            // (a marked row may change its height by a fraction of a pixel as its weight changes)
            fuzzyCompare(r.list.contentY, y, 2)
            // Play again follows again: when a follow ends, its row is the top one. (Read at that
            // moment: the next ayah may start soon after, and the top row lags behind it.)
            const reached = []
            const onFollowed = row => reached.push({ row: row, top: topRow(r.list) })
            r.list.followed.connect(onFollowed)
            mouseClick(findChild(r.reader, "playStopTool"))
            verify(!r.reader.controller.playing)
            mouseClick(findChild(r.reader, "playStopTool"))
            verify(r.reader.controller.playing)
            tryVerify(() => reached.length > 0, 4000)
            r.list.followed.disconnect(onFollowed)
            compare(reached[0].top, reached[0].row)
            keyClick(Qt.Key_Space)
        }

        // A row shows the press that will play it: filling from the right while held, full
        // once playback has started, gone at the release.
        function test_longPressFillsTheRow() {
            TestHooks.serveAudio(104, 2, 1.0)
            const r = openReader(104)
            const row = r.list.itemAtIndex(1)
            const fill = findChild(row, "pressFill")
            verify(!fill.visible)
            mousePress(row, row.width / 2, 10)
            tryVerify(() => fill.visible && fill.width > 0 && fill.width < row.width, 2000)
            compare(fill.x + fill.width, row.width)
            verify(!r.reader.controller.playing)
            tryVerify(() => r.reader.controller.playing, 3000)
            compare(fill.width, row.width)
            mouseRelease(row, row.width / 2, 10)
            verify(!fill.visible)
            compare(r.reader.controller.playingAyeNumber, 2)
            keyClick(Qt.Key_Space)
            verify(!r.reader.controller.playing)
        }

        function test_speedStepsByAQuarterWrapsAndLongPressResets() {
            const r = openReader(108)
            const speed = findChild(r.reader, "speedTool")
            compare(speed.heading, "1.0X")
            const seen = []
            for (let i = 0; i < 7; ++i) {
                mouseClick(speed)
                seen.push(speed.heading)
            }
            compare(seen, ["1.25X", "1.5X", "1.75X", "2.0X", "2.25X", "2.5X", "1.0X"])
            mouseClick(speed)
            mouseClick(speed)
            compare(speed.heading, "1.5X")
            mousePress(speed)
            wait(Qt.styleHints.mousePressAndHoldInterval + 300)
            mouseRelease(speed)
            compare(speed.heading, "1.0X")
        }

        function valueShown(dialog, name) {
            return findChild(findChild(dialog, name), "valueText").text
        }
        // The rows marked while playing, in order.
        function watchPlayingRows(r) {
            const rows = []
            const model = r.reader.controller.model
            model.playingRowChanged.connect(() => {
                if (model.playingRow >= 0)
                    rows.push(model.playingRow)
            })
            return rows
        }

        // By keyboard: the options of the first ayah, "repeat from this ayah", to ayah 2, twice.
        // Each file once: the second pass plays what the first kept.
        function test_rangeFromTheOptionsPlaysTwiceThenStops() {
            // A surah of its own: files another test fetched would be kept already.
            TestHooks.serveAudio(103, 3, 0.5)
            const r = openReader(103)
            const rows = watchPlayingRows(r)
            keyClick(Qt.Key_Menu)
            const options = findChild(r.reader, "quranOptionsDialog")
            tryVerify(() => options && options.opened)
            for (let i = 0; i < 4; ++i)
                keyClick(Qt.Key_Tab)
            verify(findChild(options, "repeatChoice").activeFocus)
            compare(findChild(options, "repeatChoice").Accessible.name, "\u200Fتکرار از این آیه")
            keyClick(Qt.Key_Return)
            let range = null
            tryVerify(() => (range = findChild(r.reader, "repeatRangeDialog")) !== null && range.opened)
            compare(valueShown(range, "firstChoice"), "\u200F١")
            compare(valueShown(range, "lastChoice"), "\u200F١")
            compare(valueShown(range, "timesChoice"), "\u200F١ بار")
            verify(!findChild(range, "clearRangeButton").visible, "no range to remove yet")
            verify(findChild(findChild(range, "lastChoice"), "more").activeFocus)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up) // the surah's end holds
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Up)
            compare(valueShown(range, "lastChoice"), "\u200F٢")
            compare(valueShown(range, "timesChoice"), "\u200F٢ بار")
            keyClick(Qt.Key_Tab)
            verify(findChild(range, "playRangeButton").activeFocus)
            keyClick(Qt.Key_Return)
            const c = r.reader.controller
            compare([c.rangeStart, c.rangeEnd, c.rangeRepeat], [1, 2, 2])
            verify(c.playing)
            tryCompare(c, "rangePass", 2, 20000)
            tryCompare(c, "playing", false, 20000)
            compare(rows, [0, 1, 0, 1])
            compare(playingRow(r), -1)
            compare(TestHooks.audioRequests(), ["/data/Alafasy_128kbps/103001.mp3", "/data/Alafasy_128kbps/103002.mp3"])
            // Offered again from the second ayah: the range set, which can be removed.
            r.reader.showRangeDialog(2)
            tryVerify(() => (range = findChild(r.reader, "repeatRangeDialog")) !== null && range.opened)
            compare([range.first, range.last, range.repeat], [2, 2, 2])
            mouseClick(findChild(range, "clearRangeButton"))
            compare(c.rangeStart, 0)
            compare(c.rangeEnd, 0)
        }

        function test_playbackDialogSavesTheListeningOptions() {
            const r = openReader(108)
            const c = r.reader.controller
            compare([c.ayahRepeat, c.pauseAfterAyah, c.playOn, c.sleepMinutes], [1, 0, false, 0])
            mouseClick(findChild(r.reader, "readingLanguageTool"))
            let dialog = findChild(r.reader, "readingLanguageDialog")
            tryVerify(() => dialog && dialog.opened)
            compare(valueShown(dialog, "ayahRepeatChoice"), "\u200F١ بار")
            compare(valueShown(dialog, "pauseChoice"), "\u200Fبدون مکث")
            compare(valueShown(dialog, "sleepChoice"), "\u200Fخاموش")
            // Each ayah without end: past 10.
            const more = findChild(findChild(dialog, "ayahRepeatChoice"), "more")
            more.forceActiveFocus()
            for (let i = 0; i < 12; ++i)
                keyClick(Qt.Key_Up)
            compare(valueShown(dialog, "ayahRepeatChoice"), "\u200Fبی‌پایان")
            keyClick(Qt.Key_Tab) // the pause's less
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Up)
            compare(valueShown(dialog, "pauseChoice"), "\u200Fبه اندازه آیه")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            verify(findChild(dialog, "playOnChoice").activeFocus)
            keyClick(Qt.Key_Space)
            verify(findChild(dialog, "playOnChoice").checked)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return) // the sleep timer's more
            compare(valueShown(dialog, "sleepChoice"), "\u200F١٥ دقیقه")
            // Nothing changes before the save.
            compare([c.ayahRepeat, c.pauseAfterAyah, c.playOn, c.sleepMinutes], [1, 0, false, 0])
            TestHooks.forgetSnackBars()
            mouseClick(findChild(dialog, "saveButton"))
            compare([c.ayahRepeat, c.pauseAfterAyah, c.playOn, c.sleepMinutes], [0, -1, true, 15])
            verify(c.sleepRemaining > 890 && c.sleepRemaining <= 900, c.sleepRemaining)
            tryVerify(() => TestHooks.snackBarsSeen().indexOf("باموفقیت ذخیره شد") >= 0, 10000)
            const stored = JSON.parse(TestHooks.preferenceFileText())
            compare([stored["karvest.ayahRepeat"], stored["karvest.pauseAfterAyah"], stored["karvest.playOn"]],
                    [0, -1, true])
            compare(SettingChangeNotifier.ayahRepeat, 0)
            // Open again: the saved choices, and the time left of the sleep timer.
            tryVerify(() => !findChild(r.reader, "readingLanguageDialog"))
            mouseClick(findChild(r.reader, "readingLanguageTool"))
            tryVerify(() => (dialog = findChild(r.reader, "readingLanguageDialog")) !== null && dialog.opened)
            compare(valueShown(dialog, "ayahRepeatChoice"), "\u200Fبی‌پایان")
            compare(valueShown(dialog, "pauseChoice"), "\u200Fبه اندازه آیه")
            verify(findChild(dialog, "playOnChoice").checked)
            // (15:00 within the first second)
            verify(/^\u200F١٥ دقیقه\n\u200F(١٥:٠٠|١٤:[٠-٥][٠-٩]) مانده$/.test(valueShown(dialog, "sleepChoice")),
                   valueShown(dialog, "sleepChoice"))
            keyClick(Qt.Key_Escape)
        }

        // Play on: the end of 113 opens 114 in the reader's place, as the next-surah control
        // does, and plays it from its first ayah; 114 ends the session.
        function test_playOnOpensTheNextSurahAndItsEndStops() {
            TestHooks.serveAudio(113, 5, 0.4)
            TestHooks.serveAudio(114, 6, 0.4)
            const r = openReader(113, 5)
            r.reader.controller.setPlayOn(true)
            r.list.positionViewAtEnd()
            tryVerify(() => r.list.itemAtIndex(4) !== null)
            r.reader.playFrom(4)
            tryVerify(() => r.stack.currentItem !== r.reader && r.stack.currentItem.soureh.id === 114, 20000)
            compare(r.stack.depth, 2)
            const next = r.stack.currentItem
            verify(next.controller.playing)
            tryCompare(next.controller.model, "playingRow", 0, 10000)
            compare(next.controller.playingSurah, 114)
            compare(next.controller.playingAyeNumber, 1)
            tryCompare(next.controller, "playing", false, 20000)
            compare(next.controller.model.playingRow, -1)
            compare(r.stack.currentItem, next)
            compare(TestHooks.audioRequests(), ["/data/Alafasy_128kbps/113005.mp3",
                                                "/data/Alafasy_128kbps/114001.mp3", "/data/Alafasy_128kbps/114002.mp3",
                                                "/data/Alafasy_128kbps/114003.mp3", "/data/Alafasy_128kbps/114004.mp3",
                                                "/data/Alafasy_128kbps/114005.mp3", "/data/Alafasy_128kbps/114006.mp3"])
        }

        function test_darkModeDarkensTheWholeReader() {
            TestHooks.setDarkMode(true)
            const r = openReader(1)
            compare(findChild(r.reader, "pageBackground").color, Theme.darkPage)
            compare(findChild(r.reader, "titleBar").color, Theme.darkPage)
            compare(findChild(r.list.itemAtIndex(0), "ayeBackground").color, Theme.darkPage)
            compare(findChild(r.list.itemAtIndex(0), "arabicText").color, "#ffffff")
            TestHooks.setDarkMode(false)
            compare(findChild(r.reader, "pageBackground").color, Theme.page)
        }
    }
}
