import QtQuick
import QtQuick.Controls
import QtTest
import Noravel

Item {
    id: scene
    width: 800
    height: 700

    Component {
        id: radioRow
        MyRadioButton {
            width: 300
            Text { text: "\u200Fپخش صوت عربی"; font.pixelSize: 18 }
        }
    }
    Component {
        id: fader
        AnimateOnBuildWidget {
            width: 100
            height: 100
            Rectangle { objectName: "first"; width: 100; height: 100; color: "olive" }
        }
    }
    Component {
        id: replacement
        Rectangle { objectName: "second"; width: 100; height: 100; color: "tan" }
    }
    Component {
        id: frameWithButton
        DialogFrame {
            property alias button: button
            MediumButton { id: button; width: parent.width; height: 60; title: "\u200Fذخیره" }
        }
    }
    Component {
        id: sampleText
        Text { text: "\u200Fقرآن" }
    }
    SnackBarHost { id: host }
    SignalSpy { id: changedSpy; signalName: "changed" }

    TestCase {
        name: "MyRadioButton"
        when: windowShown

        function test_selectedMarkDoesNotFireAgain() {
            const row = createTemporaryObject(radioRow, scene, { value: "nabi", groupValue: "nabi" })
            changedSpy.clear()
            changedSpy.target = row
            verify(row.selected)
            mouseClick(findChild(row, "radioMark"))
            mouseClick(findChild(row, "radioMark"))
            compare(changedSpy.count, 0)
        }

        function test_unselectedMarkReportsItsValueOnce() {
            const row = createTemporaryObject(radioRow, scene, { value: 3, groupValue: 1 })
            changedSpy.clear()
            changedSpy.target = row
            mouseClick(findChild(row, "radioMark"))
            compare(changedSpy.count, 1)
            compare(changedSpy.signalArguments[0][0], 3)
            mouseClick(findChild(row, "radioLabel"))
            compare(changedSpy.count, 2, "the label chooses the row as the mark does")
            compare(changedSpy.signalArguments[1][0], 3)
            // The owner decides: without a new groupValue the row stays unselected.
            verify(!row.selected)
            row.groupValue = 3
            verify(row.selected)
            mouseClick(findChild(row, "radioMark"))
            mouseClick(findChild(row, "radioLabel"))
            compare(changedSpy.count, 2, "a chosen row does not report again")
        }

        function test_valuesCompareByEquality() {
            const row = createTemporaryObject(radioRow, scene, { value: "1", groupValue: 1 })
            verify(!row.selected, "a text and a number are different choices")
        }
    }

    TestCase {
        name: "AnimateOnBuildWidget"
        when: windowShown

        function test_fadeKeepsRunningAcrossRebuild() {
            const w = createTemporaryObject(fader, scene, { duration: 1500 })
            tryVerify(() => w.progress > 0.05, 3000)
            const before = w.progress
            // Rebuilt with another duration and another child: neither restarts nor retimes.
            w.duration = 100000
            w.child = [createTemporaryObject(replacement, scene)]
            verify(w.progress >= before)
            verify(w.running)
            let last = w.progress
            let monotonic = true
            tryVerify(() => {
                if (w.progress < last)
                    monotonic = false
                last = w.progress
                return w.progress === 1
            }, 5000, "the fade ends on its original time")
            verify(monotonic, "opacity never went back")
            verify(!w.running)
        }

        function test_startsTransparent() {
            const w = createTemporaryObject(fader, scene, { duration: 100000 })
            verify(w.progress < 0.05)
        }
    }

    TestCase {
        name: "SnackBars"
        when: windowShown

        function test_queuedTwoSecondsEachNeverCutShort() {
            const q = Helpers.snackBars
            const shown = []
            const shownAt = []
            const goneAt = []
            const onChange = () => { if (q.showing) { shown.push(q.current); shownAt.push(Date.now()) } }
            const onGone = () => goneAt.push(Date.now())
            q.currentChanged.connect(onChange)
            q.dismissed.connect(onGone)
            Helpers.showSnackBar("باموفقیت ذخیره شد")
            Helpers.showSnackBar("دوم")
            compare(q.current, "باموفقیت ذخیره شد")
            compare(host.shownText, "باموفقیت ذخیره شد")
            tryVerify(() => goneAt.length === 2, 8000)
            q.currentChanged.disconnect(onChange)
            q.dismissed.disconnect(onGone)
            compare(shown, ["باموفقیت ذخیره شد", "دوم"])
            // The timer's clock and Date.now() each count whole milliseconds, so a full
            // 2000 ms can read as 1999 here.
            verify(goneAt[0] - shownAt[0] >= 1999, "the first stayed its full time: " + (goneAt[0] - shownAt[0]))
            verify(shownAt[1] >= goneAt[0], "the second waited for the first to leave")
            verify(goneAt[1] - shownAt[1] >= 1999, "the second stayed its full time: " + (goneAt[1] - shownAt[1]))
            compare(host.shownText, "دوم", "the text stays while the bar slides away")
        }
    }

    TestCase {
        name: "DialogFrame"
        when: windowShown

        function test_fullWidthButtonFillsTheContentArea() {
            const d = createTemporaryObject(frameWithButton, scene)
            d.open()
            tryVerify(() => d.opened)
            compare(d.width, 420)
            compare(d.button.width, 420 - 2 * 16)
        }

        function test_clickOutsideCloses() {
            const d = createTemporaryObject(frameWithButton, scene)
            d.open()
            tryVerify(() => d.opened)
            mouseClick(d.button)
            verify(d.visible, "a click inside keeps it open")
            mouseClick(scene, 5, 5)
            tryVerify(() => !d.visible)
        }
    }

    TestCase {
        name: "Fonts"
        when: windowShown

        function test_productFamiliesResolveInViews_data() {
            return [
                { tag: "Nabi", family: "Noto Naskh Arabic" },
                { tag: "QuranTaha", family: "Noravel Amiri Quran" },
                { tag: "Vazir", family: "Noravel Vazir Quran" },
                { tag: "IranSansMobile", family: "Noto Sans Arabic" },
                { tag: "IranSans", family: "Noto Sans Arabic" },
                { tag: "MrtPoster", family: "Titr" }
            ]
        }
        function test_productFamiliesResolveInViews(data) {
            const t = createTemporaryObject(sampleText, scene, { "font.family": data.tag })
            // A copy installed on the system shows up with its foundry: "Titr [shfw]".
            compare(t.fontInfo.family.replace(/ \[.*\]$/, ""), data.family)
        }

        function test_unknownKeyRaisesTheResolutionError() {
            compare(Helpers.getArabicFontFamily("quranTaha"), "QuranTaha")
            let message = ""
            try { Helpers.getPersianFontFamily("quranTaha") } catch (e) { message = e.message }
            compare(message, "No Such Persian FontFamily")
            try { Helpers.getArabicFontFamily("Nabi") } catch (e) { message = e.message }
            compare(message, "No Such Arabic FontFamily")
        }

        function test_arabicDigits() {
            compare(Helpers.arabicNumber(604), "\u0666\u0660\u0664")
        }
    }
}
