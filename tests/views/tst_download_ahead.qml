import QtQuick
import QtQuick.Controls
import QtTest
import Noravel
import NoravelTest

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
        name: "DownloadAhead"
        when: windowShown

        function makeList() {
            const stack = createTemporaryObject(stackComponent, scene)
            stack.forceActiveFocus()
            const screen = stack.currentItem
            tryCompare(findChild(screen, "sourehList"), "count", 114, 10000)
            return screen
        }
        function part(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }
        function mark(dialog, name) {
            return part(part(dialog, name), "radioMark")
        }
        function openDialog(screen) {
            const button = part(screen, "downloadAheadButton")
            compare(button.Accessible.name, "دانلود صوت برای شنیدن بدون اینترنت")
            mouseClick(button)
            let dialog = null
            tryVerify(() => {
                dialog = findChild(screen, "downloadAheadDialog")
                return dialog !== null && dialog.opened
            })
            return dialog
        }
        function cleanup() {
            const ahead = DownloadAheadController
            if (ahead.running)
                ahead.cancel()
            tryVerify(() => !ahead.running, 5000)
            ahead.dismissResult()
            TestHooks.stopServingAudio()
        }

        // Tab reaches each control, the arrows change the choice that has the keyboard,
        // every control is named, and Escape closes.
        function test_choicesAnswerTheKeyboard() {
            const ahead = DownloadAheadController
            ahead.wholeQuran = false
            ahead.audioChoice = 1
            const screen = makeList()
            const dialog = openDialog(screen)
            verify(mark(dialog, "scopeJuz").activeFocus, "the dialog opens on its first choice")

            for (const [name, label] of [["scopeJuz", "یک جزء"], ["scopeWhole", "کل قرآن"],
                                         ["audioTranslation", "ترجمه فارسی (فولادوند)"],
                                         ["audioBoth", "هر دو"]])
                compare(mark(dialog, name).Accessible.name, label)
            verify(mark(dialog, "audioRecitation").Accessible.name.startsWith("تلاوت عربی: "))
            compare(part(dialog, "juzValue").Accessible.name, ahead.juzText)
            compare(part(dialog, "startButton").Accessible.name, "\u200Fشروع دانلود")
            compare(part(dialog, "closeButton").Accessible.name, "\u200Fبستن")

            verify(mark(dialog, "scopeJuz").activeFocus)
            keyClick(Qt.Key_Down)
            verify(ahead.wholeQuran)
            verify(mark(dialog, "scopeWhole").activeFocus && mark(dialog, "scopeWhole").visualFocus)
            verify(!part(dialog, "juzValue").enabled, "no juz to choose for the whole Quran")
            keyClick(Qt.Key_Up)
            verify(!ahead.wholeQuran)
            verify(mark(dialog, "scopeJuz").activeFocus)

            // Tab through the juz's controls: its value takes Up, Down, End and Home.
            ahead.juz = 10
            const juz = part(dialog, "juzValue")
            for (const next of [mark(dialog, "scopeWhole"), part(dialog, "previousJuz"), juz,
                                part(dialog, "nextJuz"), mark(dialog, "audioRecitation")]) {
                keyClick(Qt.Key_Tab)
                verify(next.activeFocus, next.objectName)
            }
            juz.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_End)
            compare(ahead.juz, 30)
            compare(ahead.juzText, "جزء ۳۰")
            keyClick(Qt.Key_Down)
            compare(ahead.juz, 29)
            keyClick(Qt.Key_Home)
            compare(ahead.juz, 1)
            keyClick(Qt.Key_Up)
            compare(ahead.juz, 2)

            // The audio choices: Down twice goes from the recitation to both.
            mark(dialog, "audioRecitation").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(ahead.audioChoice, 3)
            verify(mark(dialog, "audioBoth").activeFocus)

            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
            const bar = findChild(screen, "downloadAheadBar")
            verify(!bar || !bar.visible, "nothing to show at the foot of the list")
        }

        // Without a source the dialog says so and nothing starts; with one, the space
        // lines show, Start runs the download, the surah list shows it after the dialog is
        // closed, and its cancel ends it with the counts.
        function test_startShowsProgressOnTheListAndCancels() {
            const screen = makeList()
            let dialog = openDialog(screen)
            const ahead = DownloadAheadController
            ahead.wholeQuran = false
            ahead.juz = 1
            ahead.audioChoice = 1
            const problem = part(dialog, "problemText")
            tryVerify(() => problem.visible)
            compare(problem.text, "\u200Fمنبع صوتی برای پخش تنظیم نشده است")
            verify(!part(dialog, "startButton").enabled)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)

            // The first files of juz 1 are held back by the server: the job stays under way.
            TestHooks.holdAudioDownloads()
            dialog = openDialog(screen)
            tryVerify(() => ahead.canStart, 10000)
            verify(part(dialog, "presentText").visible)
            compare(part(dialog, "presentText").text,
                    "\u200F۰ فایل از ۱۴۸ فایل از قبل دانلود شده است")
            verify(part(dialog, "neededText").text.indexOf("برای ۱۴۸ فایل") >= 0)
            verify(part(dialog, "freeText").text.startsWith("\u200Fفضای آزاد دیسک: "))
            const start = part(dialog, "startButton")
            start.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryVerify(() => ahead.running)
            compare(start.Accessible.name, "\u200Fلغو دانلود")
            verify(!mark(dialog, "scopeWhole").enabled, "the choices hold while it runs")

            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
            const bar = part(screen, "downloadAheadBar")
            verify(bar.visible)
            tryVerify(() => part(bar, "aheadMessage").text.indexOf("دانلود صوت جزء ۱: ۰ از ۱۴۸ فایل") >= 0)
            const cancel = part(bar, "aheadCancel")
            verify(cancel.visible)
            compare(cancel.Accessible.name, "\u200Fلغو دانلود")
            cancel.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryVerify(() => !ahead.running, 5000)
            compare(part(bar, "aheadMessage").text,
                    "\u200Fدانلود جزء ۱ لغو شد: ۰ فایل دریافت شد و ۰ فایل دریافت نشد؛ با شروع دوباره، دانلود ادامه می‌یابد")
            verify(!cancel.visible)
            const dismiss = part(bar, "aheadDismiss")
            verify(dismiss.visible)
            mouseClick(dismiss)
            verify(!bar.visible)
        }
    }
}
