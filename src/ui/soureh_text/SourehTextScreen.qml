pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Noravel

// The reader: one surah, ayah by ayah, with the position indicators on the left and the
// tools on the right. Opened above the screen that chose the surah by its ReaderOpener,
// which also replaces it by another reader for the previous or next surah, a juz or a page
// outside this surah, so that back always returns to the screen that opened the first one.
//
// Keys: Up/Down, PageUp/PageDown scroll; Home/End go to the first and last ayah; Ctrl+= and
// Ctrl+- (and Ctrl+wheel) step the text size, Ctrl+0 resets it; Ctrl+G, Ctrl+J and Ctrl+P go
// to an ayah, a juz, a page; Ctrl+PageUp/PageDown open the previous/next surah; Ctrl+C
// copies the current ayah with its translation, Ctrl+D bookmarks it or removes its
// bookmark; the context-menu key opens its options; Space plays and stops; Escape or
// Alt+Left leave. While playing, the list follows the playing row
// until the user scrolls away by hand. While an ayah plays or is paused, the player bar stands
// below the list; Tab reaches its controls and Escape there gives the keyboard back to the
// reading.
FocusScope {
    id: screen
    objectName: "sourehTextScreen"
    property sourehRef soureh
    property int initialAyeNumber: 0
    readonly property alias controller: controller
    readonly property alias list: list
    focus: true

    SourehTextController {
        id: controller
        soureh: screen.soureh
        initialAyeNumber: screen.initialAyeNumber
        onReplaceRequested: (soureh, ayeNumber) => screen.replaceRequested(soureh, ayeNumber)
        onScrollRequested: (row, durationMs) => list.scrollToRow(row, durationMs, true)
        onListReady: list.openAt(controller.initialRow)
        onFollowPlayback: (row, durationMs) => list.follow(row, durationMs)
    }

    // The opener replaces this screen by a reader of that surah (see ReaderOpener).
    signal replaceRequested(sourehRef soureh, int ayeNumber)

    function leave() {
        const view = screen.StackView.view
        if (view && view.depth > 1)
            view.pop()
    }

    StackView.onRemoved: controller.leave()

    function playStop() {
        list.followPlaying = true
        controller.playStopClicked()
    }
    function playFrom(row: int) {
        list.followPlaying = true
        controller.longPress(row)
    }
    // The keyboard back to the reading, as when the screen opened: the screen itself takes
    // the keys and scrolls the list. (The list's own focus would go on to a button of its
    // current row.)
    function focusReading() {
        if (playerBar.bar)
            playerBar.bar.focus = false
        screen.forceActiveFocus()
    }
    function step(delta: int) {
        list.followPlaying = true
        if (delta < 0)
            controller.previousAye()
        else
            controller.nextAye()
    }

    // Dialogs are made when asked for and destroyed when closed. Named by file, a dialog's
    // type is loaded at its first request, not with the reader's type (which the home screen
    // loads). A closed dialog leaves the keyboard with the window's root, where no key does
    // anything: it is handed back to the reader's control that had it, or to the reader. Not
    // while another of its dialogs is open: one dialog may open the next as it closes (the
    // options open the range).
    property int openDialogs: 0
    function openDialog(file, properties) {
        const dialog = Qt.createComponent(Qt.resolvedUrl(file)).createObject(screen, properties)
        const before = screen.Window.activeFocusItem
        // A control reached by the keyboard shows its ring again.
        const reason = before && before.visualFocus === true ? Qt.TabFocusReason : Qt.PopupFocusReason
        ++openDialogs
        dialog.closed.connect(() => {
            // Closed because the reader goes: the dialog goes with it.
            if (!screen || !dialog)
                return
            dialog.destroy()
            if (--screen.openDialogs > 0)
                return
            if (before && before.visible && screen.holds(before))
                before.forceActiveFocus(reason)
            else
                screen.forceActiveFocus(Qt.PopupFocusReason)
        })
        dialog.open()
        return dialog
    }
    function holds(item: Item): bool {
        for (let i = item; i; i = i.parent) {
            if (i === screen)
                return true
        }
        return false
    }
    function showPageDialog() {
        const d = openDialog("NumberDialog.qml", { maximum: 604, startValue: controller.currentPage,
                                                   confirmTitle: "برو به صفحه" })
        d.chosen.connect(page => controller.choosePage(page))
        return d
    }
    function showJuzDialog() {
        const d = openDialog("NumberDialog.qml", { maximum: 30, startValue: controller.currentJuz,
                                                   confirmTitle: "برو به جز" })
        d.chosen.connect(juz => controller.chooseJuz(juz))
        return d
    }
    function showAyeDialog() {
        const d = openDialog("NumberDialog.qml", { maximum: screen.soureh.verse, startValue: controller.currentVerse,
                                                   confirmTitle: "برو به آیه" })
        d.chosen.connect(aye => controller.chooseAye(aye))
        return d
    }
    function showReadingLanguageDialog() {
        const d = openDialog("ReadingLanguageDialog.qml", {
            runningSleepMinutes: controller.sleepMinutes,
            sleepRemaining: Qt.binding(() => controller.sleepRemaining)
        })
        d.save.connect((mode, ayahRepeat, pauseAfterAyah, playOn, sleepMinutes) => {
            controller.savePlaybackChoices(mode, ayahRepeat, pauseAfterAyah, playOn)
            // Saved unchanged, the timer that runs keeps its time.
            if (sleepMinutes !== controller.sleepMinutes)
                controller.setSleepMinutes(sleepMinutes)
        })
        return d
    }
    // From this ayah to itself, or to the end of the range set here when that lies after it.
    function showRangeDialog(ayeNumber: int) {
        const set = controller.rangeStart > 0
        const d = openDialog("RepeatRangeDialog.qml", {
            ayahCount: screen.soureh.verse,
            first: ayeNumber,
            last: set && controller.rangeEnd >= ayeNumber ? controller.rangeEnd : ayeNumber,
            repeat: set ? controller.rangeRepeat : 1,
            rangeSet: set,
            heading: "سوره " + screen.soureh.name
        })
        d.play.connect((first, last, repeat) => {
            controller.setRange(first, last, repeat)
            screen.playFrom(first - 1)
        })
        d.clear.connect(() => controller.clearRange())
        return d
    }
    function showDownloadDialog() {
        if (!controller.requestDownloadAll())
            return null
        const d = openDialog("DownloadLanguageDialog.qml", {})
        d.chosen.connect(language => controller.startDownloadAll(language))
        return d
    }
    function toggleBookmark(item) {
        if (AyeActions.isBookmarked(item))
            AyeActions.unBookmark(item)
        else
            AyeActions.bookmark(item)
    }
    function showOptions(item) {
        const d = openDialog("QuranOptionsDialog.qml", { item: item, heading: "سوره " + screen.soureh.name
                                                                         + " - آیه " + Helpers.arabicNumber(item.verse) })
        d.repeatRequested.connect(ayeNumber => screen.showRangeDialog(ayeNumber))
        return d
    }
    function showTalighe(text) {
        return openDialog("TaligheDialog.qml", { text: text })
    }

    Keys.onPressed: event => {
        const ctrl = event.modifiers & Qt.ControlModifier
        if (event.key === Qt.Key_Escape || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))) {
            screen.leave()
        } else if (ctrl && (event.key === Qt.Key_Equal || event.key === Qt.Key_Plus)) {
            controller.increaseFontSize()
        } else if (ctrl && event.key === Qt.Key_Minus) {
            controller.decreaseFontSize()
        } else if (ctrl && event.key === Qt.Key_0) {
            controller.resetFontSizeToDefault()
        } else if (ctrl && event.key === Qt.Key_G) {
            screen.showAyeDialog()
        } else if (ctrl && event.key === Qt.Key_J) {
            screen.showJuzDialog()
        } else if (ctrl && event.key === Qt.Key_P) {
            screen.showPageDialog()
        } else if (ctrl && event.key === Qt.Key_PageUp && screen.soureh.id > 1) {
            controller.previousSoureh()
        } else if (ctrl && event.key === Qt.Key_PageDown && screen.soureh.id < 114) {
            controller.nextSoureh()
        } else if (ctrl && event.key === Qt.Key_C && controller.model.count > 0) {
            AyeActions.copy(controller.model.refAt(controller.currentIndex), AyeActions.AyahAndTranslation)
        } else if (ctrl && event.key === Qt.Key_D && controller.model.count > 0) {
            screen.toggleBookmark(controller.model.refAt(controller.currentIndex))
        } else if (event.key === Qt.Key_Menu && controller.model.count > 0) {
            screen.showOptions(controller.model.refAt(controller.currentIndex))
        } else if (event.key === Qt.Key_Space && !event.isAutoRepeat) {
            screen.playStop()
        } else if (!list.scrollKey(event.key)) {
            return
        }
        event.accepted = true
    }

    Rectangle {
        objectName: "pageBackground"
        anchors.fill: parent
        color: Theme.readerPage
    }

    Rectangle {
        id: titleBar
        objectName: "titleBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: Theme.page
        z: 1

        BackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            tip: "خروج از سوره"
            onClicked: screen.leave()
        }
        Text {
            objectName: "title"
            anchors.centerIn: parent
            text: "\u200F" + controller.title
            font: Theme.readerTitle
            color: Theme.dark
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 0.5
            color: Theme.separator
        }
    }

    Item {
        id: body
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        // What shows in place of the content: loading, an error, a font that cannot be
        // resolved. Made only when needed: an error or a font at once; loading only if the
        // rows are still not in once the events waiting after the page is built have been
        // handled, since the rows are read from the click on and a reader mostly has them
        // before its first frame. (Made by hand: this Qt's Loader refuses a component bound
        // to this file.)
        Item {
            id: stateView
            anchors.fill: parent
            property ListStateView view: null
            property bool looked: false
            function make() {
                if (view)
                    return
                if (controller.status === ScreenStatus.Error || controller.fontError.length > 0
                        || (looked && controller.status !== ScreenStatus.Ready))
                    view = stateViewComponent.createObject(stateView) as ListStateView
            }
            Component.onCompleted: make()
            Timer {
                interval: 0
                running: true
                onTriggered: {
                    stateView.looked = true
                    stateView.make()
                }
            }
            Connections {
                target: controller
                function onStatusChanged() { stateView.make() }
                function onFontsChanged() { stateView.make() }
            }
        }
        Component {
            id: stateViewComponent
            ListStateView {
                anchors.fill: parent
                status: controller.status
                loading: controller.status === ScreenStatus.Loading && !controller.replacing
                errorMessage: controller.errorMessage
                fontError: controller.fontError
                onRetry: controller.retry()
            }
        }

        Item {
            id: content
            anchors.fill: parent
            visible: controller.status === ScreenStatus.Ready && controller.fontError.length === 0

            // Position indicators.
            Flickable {
                id: indicators
                objectName: "indicatorPanel"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 120
                contentHeight: indicatorColumn.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: indicatorColumn
                    width: indicators.width
                    IndicatorCell {
                        objectName: "pageIndicator"
                        label: "صفحه"
                        number: controller.currentPage
                        onTap: screen.showPageDialog()
                    }
                    IndicatorCell {
                        objectName: "juzIndicator"
                        label: "جزء"
                        number: controller.currentJuz
                        onTap: screen.showJuzDialog()
                    }
                    IndicatorCell {
                        objectName: "ayeIndicator"
                        label: "آیه"
                        number: controller.currentVerse
                        onTap: screen.showAyeDialog()
                    }
                }
            }
            Rectangle {
                anchors.left: indicators.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 0.5
                color: Theme.separator
            }

            ReaderListView {
                id: list
                objectName: "ayeList"
                anchors.left: indicators.right
                anchors.right: tools.left
                anchors.top: parent.top
                anchors.bottom: playerBar.shown ? playerBar.top : parent.bottom
                anchors.leftMargin: 0.5
                anchors.rightMargin: 0.5
                controller: controller
                model: controller.model
                bottomMargin: 56
                focus: true
                Accessible.role: Accessible.List
                Accessible.name: controller.title

                delegate: AyeItem {
                    width: ListView.view.width
                    controller: controller
                    soureh: screen.soureh
                    onOptionsRequested: item => screen.showOptions(item)
                    onLongPressed: index => screen.playFrom(index)
                    onTaligheRequested: text => screen.showTalighe(text)
                }
            }

            // Below the list rather than over it: a row under the bar would count as in view.
            // Made at the first play and kept: most readers are only read, and the bar was a
            // good part of the page's first frame. (Made by hand: this Qt's Loader refuses
            // a component bound to this file.)
            Item {
                id: playerBar
                property PlayerBar bar: null
                readonly property bool shown: bar !== null && bar.active
                anchors.left: list.left
                anchors.right: list.right
                anchors.bottom: parent.bottom
                height: bar ? bar.height : 0
                function make() {
                    if (!bar && (controller.playing || controller.paused))
                        bar = playerBarComponent.createObject(playerBar) as PlayerBar
                }
                Component.onCompleted: make()
                Connections {
                    target: controller
                    function onPlayingChanged() { playerBar.make() }
                    function onPausedChanged() { playerBar.make() }
                }
            }
            Component {
                id: playerBarComponent
                PlayerBar {
                    width: parent ? parent.width : 0
                    height: implicitHeight
                    controller: controller
                    onPlayStop: screen.playStop()
                    onStep: delta => screen.step(delta)
                    onModeRequested: screen.showReadingLanguageDialog()
                    onEscaped: screen.focusReading()
                }
            }

            // The download progress over the list's bottom edge, filling from the right. The
            // player bar shows the file it fetches itself.
            Rectangle {
                id: progress
                objectName: "downloadProgress"
                anchors.left: list.left
                anchors.right: list.right
                anchors.bottom: list.bottom
                height: 8
                radius: 16
                color: Theme.page
                visible: controller.downloadPercent >= 0 && !(playerBar.shown && controller.fetchingAudio)
                Rectangle {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: parent.width * Math.max(0, Math.min(100, controller.downloadPercent)) / 100
                    radius: 16
                    color: Theme.primary
                }
            }

            Rectangle {
                anchors.right: tools.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 0.5
                color: Theme.separator
            }
            // Tools.
            Flickable {
                id: tools
                objectName: "toolPanel"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 120
                contentHeight: toolColumn.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: toolColumn
                    width: tools.width
                    ToolCell {
                        objectName: "readingLanguageTool"
                        image: Assets.language
                        label: "نوع پخش"
                        onTap: screen.showReadingLanguageDialog()
                    }
                    Separator {}
                    Item { width: 1; height: 10 }
                    Column {
                        objectName: "textSizeTool"
                        width: parent.width
                        spacing: 4
                        IconControl {
                            objectName: "increaseTextSize"
                            anchors.horizontalCenter: parent.horizontalCenter
                            source: Assets.increase
                            tint: Theme.toolIcon
                            accessibleName: "بزرگ کردن متن"
                            onTap: controller.increaseFontSize()
                            onHold: controller.resetFontSizeToDefault()
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "\u200Fاندازه متن"
                            font: Theme.caption
                            color: Theme.primary
                        }
                        IconControl {
                            objectName: "decreaseTextSize"
                            anchors.horizontalCenter: parent.horizontalCenter
                            source: Assets.decrease
                            tint: Theme.toolIcon
                            accessibleName: "کوچک کردن متن"
                            onTap: controller.decreaseFontSize()
                            onHold: controller.resetFontSizeToDefault()
                        }
                    }
                    Item { width: 1; height: 10 }
                    Separator {}
                    ToolCell {
                        objectName: "playStopTool"
                        image: controller.playing ? Assets.pause : Assets.play
                        label: controller.playing ? "توقف صوت" : "پخش صوت"
                        onTap: screen.playStop()
                    }
                    Separator {}
                    ToolCell {
                        objectName: "speedTool"
                        label: "سرعت پخش"
                        heading: controller.speedText
                        onTap: controller.speedClicked()
                        onHold: controller.speedLongPressed()
                    }
                    Separator {}
                    ToolCell {
                        objectName: "downloadAllTool"
                        image: Assets.download
                        label: "دانلود تمام آیات"
                        onTap: screen.showDownloadDialog()
                    }
                    Separator {}
                }
            }
        }
    }

    // A whole pixel: half a pixel at a fractional place is not drawn at all.
    component Separator: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.separator
    }
}
