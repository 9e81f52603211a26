import QtQuick
import QtQuick.Controls
import QtTest
import Noravel
import NoravelTest

// The reader's player bar over real playback: files from the loopback server, played by the
// engine on a null output. Each test plays a surah of its own: the support folder keeps the
// files for the whole run, and other tests serve tones of other lengths for theirs.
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

    TestCase {
        name: "PlayerBar"
        when: windowShown

        // Right to left, as Tab visits them.
        readonly property var controlNames: ["playerMode", "playerSpeed", "playerStop", "playerNext",
                                             "playerPlayPause", "playerPrevious"]

        // The reader opened last: the one whose playback a test may leave on.
        property var last: null

        function openReader(surah) {
            const stack = createTemporaryObject(stackComponent, scene)
            const opener = createTemporaryObject(openerComponent, scene, { view: stack })
            const reader = opener.open(TestHooks.soureh(surah), 0)
            verify(reader)
            tryVerify(() => !stack.busy)
            stack.forceActiveFocus()
            tryCompare(reader.controller, "status", ScreenStatus.Ready, 10000)
            waitForRendering(reader)
            last = reader
            return {
                reader: reader,
                controller: reader.controller,
                list: findChild(reader, "ayeList")
            }
        }
        // Made at the first play.
        function bar(r) {
            return findChild(r.reader, "playerBar")
        }
        function title(r) {
            return findChild(bar(r), "playerTitle").text
        }
        function titleOf(name, aye) {
            return "\u200Fسوره " + name + " - آیه " + Helpers.arabicNumber(aye)
        }
        function language(r) {
            return findChild(bar(r), "playerLanguage").text
        }
        function control(r, name) {
            return findChild(bar(r), name)
        }
        function focusedControl(r) {
            return controlNames.find(name => control(r, name).activeFocus) || ""
        }
        function shownToolTips() {
            return FontCheck.textItems(scene.Overlay.overlay).filter(t => t.visible && t.text.length > 0)
        }

        function init() {
            TestHooks.forgetSnackBars()
        }
        function cleanup() {
            // Playback belongs to the program, not to one screen: a test that failed half way
            // must not leave the next one an ayah in play.
            if (last)
                last.controller.stopPlayback()
            last = null
            TestHooks.stopServingAudio()
            if (SettingChangeNotifier.playingSoundMode !== 1)
                TestHooks.savePlayingSoundMode(1)
            TestHooks.resetListening()
        }

        function test_showsThePlayingAyahFollowsItAndHidesAtTheEnd() {
            TestHooks.serveAudio(103, 3, 1.0)
            const r = openReader(103)
            verify(!bar(r) || !bar(r).visible)
            const fullHeight = r.list.height
            keyClick(Qt.Key_Space)
            verify(bar(r).visible)
            compare(title(r), titleOf("العصر", 1))
            compare(language(r), "\u200Fصوت عربی")
            // The list ends where the bar begins: its last row can still be scrolled into view.
            waitForRendering(r.reader)
            compare(r.list.mapToItem(r.reader, 0, r.list.height).y, bar(r).mapToItem(r.reader, 0, 0).y)
            // Playback moves on by itself and the bar with it.
            tryCompare(r.controller, "playingAyeNumber", 2, 10000)
            compare(title(r), titleOf("العصر", 2))
            tryCompare(r.controller, "playingAyeNumber", 3, 10000)
            compare(title(r), titleOf("العصر", 3))
            // The surah's end switches playback off and forgets the ayah: nothing to show.
            tryCompare(r.controller, "playing", false, 10000)
            verify(!bar(r).visible)
            compare(r.list.height, fullHeight)
            compare(TestHooks.snackBarsSeen(), [])
        }

        // Why playback repeats, waits, goes on or will stop is on the bar, and follows it.
        function test_showsWhyPlaybackRepeatsOrWaits() {
            TestHooks.serveAudio(106, 4, 0.5)
            const r = openReader(106)
            keyClick(Qt.Key_Space)
            const rules = findChild(bar(r), "playerRules")
            verify(!rules.visible, "once each, straight on: nothing to explain")
            r.controller.stopPlayback()
            r.controller.setAyahRepeat(2)
            r.controller.setPauseAfterAyah(-1)
            r.controller.setPlayOn(true)
            r.controller.setRange(2, 3, 0)
            r.reader.playFrom(1)
            verify(rules.visible)
            compare(rules.text, "\u200Fآیات ٢ تا ٣، دور ١، تکرار ١ از ٢، مکث به اندازه آیه، ادامه در سوره بعد")
            tryVerify(() => rules.text.indexOf("تکرار ٢ از ٢") >= 0, 10000)
            tryVerify(() => rules.text.indexOf("دور ٢،") >= 0, 20000)
            r.controller.setSleepMinutes(15)
            verify(/توقف تا ١[٤٥]:[٠-٩][٠-٩]$/.test(rules.text), rules.text)
        }

        function test_stepsPauseAndStop() {
            TestHooks.serveAudio(100, 4, 6.0)
            const r = openReader(100)
            keyClick(Qt.Key_Space)
            tryCompare(r.controller.model, "playingRow", 0, 10000)
            // Each step names its ayah at once and plays it; previous stops at the first.
            const steps = [
                { button: "playerNext", aye: 2 }, { button: "playerNext", aye: 3 },
                { button: "playerPrevious", aye: 2 }, { button: "playerPrevious", aye: 1 },
                { button: "playerPrevious", aye: 1 }
            ]
            for (const s of steps) {
                mouseClick(control(r, s.button))
                compare(title(r), titleOf("العادیات", s.aye), s.button)
                verify(r.controller.playing)
                tryCompare(r.controller.model, "playingRow", s.aye - 1, 10000)
            }
            mouseClick(control(r, "playerNext"))
            tryCompare(r.controller.model, "playingRow", 1, 10000)
            // Pause keeps the bar on that ayah, with play in place of pause.
            const play = control(r, "playerPlayPause")
            compare(play.tip, "توقف صوت")
            compare(play.icon.source, Assets.pause)
            mouseClick(play)
            verify(!r.controller.playing)
            verify(r.controller.paused)
            verify(bar(r).visible)
            compare(title(r), titleOf("العادیات", 2))
            compare(play.tip, "پخش صوت")
            compare(play.icon.source, Assets.play)
            // Play resumes that ayah.
            mouseClick(play)
            verify(r.controller.playing)
            tryCompare(r.controller.model, "playingRow", 1, 10000)
            compare(title(r), titleOf("العادیات", 2))
            // Stop forgets it: the bar goes, and play starts at the first ayah again.
            mouseClick(control(r, "playerStop"))
            verify(!r.controller.playing)
            verify(!bar(r).visible)
            keyClick(Qt.Key_Space)
            compare(title(r), titleOf("العادیات", 1))
            tryCompare(r.controller.model, "playingRow", 0, 10000)
            keyClick(Qt.Key_Space)
        }

        // Tab reaches every control with its ring, name and tooltip; the arrows move along the
        // bar; Enter and Space press the focused control; Escape hands the keyboard back to the
        // reader, whose keys work as before.
        function test_keyboard() {
            TestHooks.serveAudio(101, 4, 6.0)
            const r = openReader(101)
            keyClick(Qt.Key_Space)
            tryCompare(r.controller.model, "playingRow", 0, 10000)
            const seen = []
            for (let i = 0; i < 40 && seen.length < controlNames.length; ++i) {
                keyClick(Qt.Key_Tab)
                const name = focusedControl(r)
                if (name.length === 0 || seen.indexOf(name) >= 0)
                    continue
                seen.push(name)
                const c = control(r, name)
                verify(c.visualFocus, name)
                verify(findChild(c, "focusRing").visible, name)
                verify(/^[\u0600-\u06FF]/.test(c.Accessible.name), name + ": " + c.Accessible.name)
                tryVerify(() => shownToolTips().some(t => t.text === "\u200F" + c.tip), 3000, name + " tooltip")
            }
            compare(seen, controlNames)

            // Left goes to the control on the left, Right back.
            control(r, "playerNext").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Left)
            compare(focusedControl(r), "playerPlayPause")
            keyClick(Qt.Key_Left)
            compare(focusedControl(r), "playerPrevious")
            keyClick(Qt.Key_Left)
            compare(focusedControl(r), "playerPrevious")
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(focusedControl(r), "playerNext")

            // Enter on next, then Space on play/pause: the focused control, not the reader's Space.
            keyClick(Qt.Key_Return)
            compare(title(r), titleOf("القارعه", 2))
            tryCompare(r.controller.model, "playingRow", 1, 10000)
            keyClick(Qt.Key_Right)
            compare(focusedControl(r), "playerStop")
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            compare(focusedControl(r), "playerPlayPause")
            keyClick(Qt.Key_Space)
            verify(r.controller.paused)
            compare(focusedControl(r), "playerPlayPause")

            // Up and Down still scroll from the bar.
            const y = r.list.contentY
            keyClick(Qt.Key_Down)
            tryVerify(() => r.list.contentY > y, 2000)

            // Escape: the reader has the keyboard as when it opened (the Tab above went through
            // the buttons of the rows too), it stays open, and Space plays again.
            keyClick(Qt.Key_Escape)
            compare(scene.Window.activeFocusItem, r.reader)
            verify(r.reader.StackView.view.depth === 2)
            keyClick(Qt.Key_Space)
            verify(r.controller.playing)
            compare(title(r), titleOf("القارعه", 2))

            // Stop from the keyboard hides the bar and hands the keyboard back as well.
            control(r, "playerStop").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Enter)
            verify(!bar(r).visible)
            compare(scene.Window.activeFocusItem, r.reader)
            keyClick(Qt.Key_Space)
            verify(r.controller.playing)
            compare(title(r), titleOf("القارعه", 1))
            keyClick(Qt.Key_Space)
        }

        function test_modeOpensTheDialogAndTheLanguageFollowsIt() {
            TestHooks.serveAudio(102, 4, 6.0)
            const r = openReader(102)
            keyClick(Qt.Key_Space)
            tryCompare(r.controller.model, "playingRow", 0, 10000)
            const mode = control(r, "playerMode")
            compare(mode.tip, "نوع پخش: پخش صوت عربی")
            compare(language(r), "\u200Fصوت عربی")
            // From the keyboard: Escape closes the dialog and the control has the keyboard again,
            // with its ring; Escape again hands it to the reader.
            mode.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryVerify(() => findChild(r.reader, "readingLanguageDialog") && findChild(r.reader, "readingLanguageDialog").opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !findChild(r.reader, "readingLanguageDialog"))
            compare(scene.Window.activeFocusItem, mode)
            verify(mode.visualFocus)
            keyClick(Qt.Key_Escape)
            compare(scene.Window.activeFocusItem, r.reader)
            verify(r.controller.playing)
            // With the mouse, a choice saved.
            mouseClick(mode)
            const dialog = findChild(r.reader, "readingLanguageDialog")
            verify(dialog)
            tryCompare(dialog, "opened", true)
            // The rows are the repeater's, found among the dialog's items.
            mouseClick(findChild(dialog.contentItem, "modeRow2"))
            mouseClick(findChild(dialog, "saveButton"))
            tryVerify(() => !findChild(r.reader, "readingLanguageDialog"))
            tryCompare(SettingChangeNotifier, "playingSoundMode", 2, 5000)
            compare(mode.tip, "نوع پخش: پخش صوت فارسی")
            // The next file is the translation read aloud.
            mouseClick(control(r, "playerNext"))
            compare(language(r), "\u200Fصوت فارسی")
            compare(title(r), titleOf("التکاثر", 2))
            tryCompare(r.controller.model, "playingRow", 1, 10000)
            tryVerify(() => TestHooks.audioRequests().indexOf("/data/translations/Fooladvand_Hedayatfar_40Kbps/102002.mp3") >= 0, 5000)
            // The reader has the keyboard again after the dialog: Space pauses.
            keyClick(Qt.Key_Space)
            verify(r.controller.paused)
        }

        // The bar's speed is the reader's: a click steps it, press and hold resets it.
        function test_speedStepsAndHoldResets() {
            TestHooks.serveAudio(103, 3, 1.0)
            const r = openReader(103)
            r.controller.playStopClicked()
            verify(bar(r).visible)
            const speed = control(r, "playerSpeed")
            const tool = findChild(r.reader, "speedTool")
            compare(speed.text, "1.0X")
            mouseClick(speed)
            mouseClick(speed)
            compare(speed.text, "1.5X")
            compare(tool.heading, "1.5X")
            compare(speed.Accessible.name, "سرعت پخش 1.5X")
            mousePress(speed)
            wait(Qt.styleHints.mousePressAndHoldInterval + 300)
            mouseRelease(speed)
            compare(speed.text, "1.0X")
            compare(tool.heading, "1.0X")
            r.controller.stopPlayback()
        }

        // While the file is on its way the bar shows how much of it has come, and a sweep while
        // its size is unknown; the list's own progress bar stays hidden meanwhile.
        function test_downloadProgress() {
            TestHooks.serveAudio(105, 2, 1.0, 100)
            let r = openReader(105)
            keyClick(Qt.Key_Space)
            const progress = findChild(bar(r), "playerProgress")
            const fill = findChild(bar(r), "playerProgressFill")
            tryVerify(() => progress.visible && fill.visible && fill.width > 0 && fill.width < progress.width, 5000)
            verify(!findChild(bar(r), "playerProgressSweep").visible)
            verify(!findChild(r.reader, "downloadProgress").visible)
            // Played once it has all come.
            tryVerify(() => !r.controller.fetchingAudio, 10000)
            verify(!progress.visible)
            verify(r.controller.playing)
            keyClick(Qt.Key_Space)

            TestHooks.holdAudioDownloads()
            r = openReader(1)
            keyClick(Qt.Key_Space)
            const held = findChild(bar(r), "playerProgress")
            tryVerify(() => held.visible, 5000)
            verify(findChild(bar(r), "playerProgressSweep").visible)
            verify(!findChild(bar(r), "playerProgressFill").visible)
            r.controller.stopPlayback()
            verify(!held.visible)
        }
    }
}
