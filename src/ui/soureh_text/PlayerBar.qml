pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Noravel

// The reader's player bar, under the ayah list while an ayah plays or playback is paused on
// one: the surah and ayah in play and the language of its file, the ayah steps, play/pause
// and stop, the speed, the playback mode, and a progress line while the file is fetched.
// The texts stand on the right of the controls; below the narrow width, above them.
//
// Keys: Tab reaches every control; Left and Right move between them as they stand; Enter or
// Space presses the one with focus; Escape hands the keyboard back to the reading (escaped()).
// Any other key goes on to the reader, so the arrows still scroll.
FocusScope {
    id: bar
    objectName: "playerBar"
    property SourehTextController controller
    // Play/pause and the ayah steps go through the screen, which makes the list follow
    // playback again.
    signal playStop()
    signal step(int delta)
    signal modeRequested()
    signal escaped()

    readonly property bool active: controller !== null && (controller.playing || controller.paused)
    readonly property bool narrow: width < 560
    readonly property int padding: 8
    readonly property PlaybackModes modes: PlaybackModes {}
    // The controls from right to left: the order of Tab and of the arrows.
    readonly property list<Item> order: [modeButton, speedButton, stopButton, nextButton,
                                         playButton, previousButton]

    // Hidden only after a control that had the keyboard has handed it back.
    visible: false
    Component.onCompleted: visible = active
    onActiveChanged: {
        if (!active && activeFocus)
            escaped()
        visible = active
    }
    implicitHeight: narrow ? 3 * padding + info.height + controls.height
                           : 2 * padding + Math.max(info.height, controls.height)
    Accessible.role: Accessible.ToolBar
    Accessible.name: "نوار پخش"

    function rulesText(): string {
        const c = bar.controller
        if (!c)
            return ""
        const n = Helpers.arabicNumber
        const parts = []
        if (c.rangeStart > 0)
            parts.push("آیات " + n(c.rangeStart) + " تا " + n(c.rangeEnd) + "، دور " + n(c.rangePass)
                       + (c.rangeRepeat > 0 ? " از " + n(c.rangeRepeat) : ""))
        if (c.ayahRepeat !== 1)
            parts.push("تکرار " + n(c.repetition) + (c.ayahRepeat > 0 ? " از " + n(c.ayahRepeat) : ""))
        if (c.pausing)
            parts.push("مکث")
        else if (c.pauseAfterAyah !== 0)
            parts.push("مکث " + bar.modes.pauseText(c.pauseAfterAyah))
        if (c.playOn)
            parts.push("ادامه در سوره بعد")
        if (c.sleepMinutes > 0)
            parts.push("توقف تا " + bar.modes.clock(c.sleepRemaining))
        return parts.length > 0 ? "\u200F" + parts.join("، ") : ""
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape) {
            bar.escaped()
            event.accepted = true
            return
        }
        if ((event.modifiers & ~Qt.KeypadModifier) !== Qt.NoModifier
                || (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right))
            return
        let at = bar.order.length - 1
        while (at >= 0 && !bar.order[at].activeFocus)
            --at
        if (at < 0)
            return
        const next = at + (event.key === Qt.Key_Left ? 1 : -1)
        if (next >= 0 && next < bar.order.length)
            bar.order[next].forceActiveFocus(Qt.TabFocusReason)
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }
    // The list scrolls under this edge.
    Rectangle {
        anchors.bottom: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 6
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Theme.panelShadow }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: Theme.separator
    }

    // The file being fetched for playback: filled from the right as far as its size is known,
    // a sweep while it is not. A kept file is ready within a moment; the line waits that
    // long so that it does not flash at every ayah.
    Timer {
        id: fetchDelay
        interval: 200
        running: bar.controller !== null && bar.controller.fetchingAudio
    }
    Item {
        id: progress
        objectName: "playerProgress"
        readonly property bool indeterminate: bar.controller !== null && bar.controller.downloadPercent < 0
        anchors.left: parent.left
        anchors.right: parent.right
        height: 4
        clip: true
        visible: bar.controller !== null && bar.controller.fetchingAudio && !fetchDelay.running
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "دانلود صوت این آیه"
        Rectangle {
            anchors.fill: parent
            color: Theme.page
        }
        Rectangle {
            objectName: "playerProgressFill"
            anchors.right: parent.right
            height: parent.height
            visible: !progress.indeterminate
            width: progress.indeterminate ? 0
                 : parent.width * Math.max(0, Math.min(100, bar.controller.downloadPercent)) / 100
            color: Theme.primary
        }
        Rectangle {
            id: sweep
            objectName: "playerProgressSweep"
            height: parent.height
            width: parent.width / 3
            visible: progress.indeterminate
            color: Theme.primary
            NumberAnimation on x {
                running: progress.visible && progress.indeterminate
                loops: Animation.Infinite
                from: progress.width
                to: -sweep.width
                duration: 1200
            }
        }
    }

    // A wide bar keeps its texts and controls together over the middle of the list, as the
    // rows keep their lines.
    Item {
        id: frame
        width: Math.min(bar.width, 760)
        height: bar.height
        x: (bar.width - width) / 2

        // The surah and ayah over the language; side by side when the bar is narrow.
        Item {
            id: info
            x: bar.narrow ? bar.padding : controls.x + controls.width + 2 * bar.padding
            y: bar.narrow ? bar.padding : (frame.height - height) / 2
            width: bar.narrow ? frame.width - 2 * bar.padding : frame.width - x - bar.padding
            height: (bar.narrow ? title.height : title.height + language.height)
                    + (rules.text !== "" ? rules.height : 0)
            Text {
                id: title
                objectName: "playerTitle"
                anchors.right: parent.right
                width: Math.min(implicitWidth, parent.width - (bar.narrow ? language.implicitWidth + 12 : 0))
                text: bar.controller ? "\u200Fسوره " + bar.controller.playingSurahName + " - آیه "
                                       + Helpers.arabicNumber(bar.controller.playingAyeNumber) : ""
                font: Theme.bodyStrong
                color: Theme.dark
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideLeft
            }
            Text {
                id: language
                objectName: "playerLanguage"
                anchors.right: bar.narrow ? title.left : parent.right
                anchors.rightMargin: bar.narrow ? 12 : 0
                anchors.baseline: bar.narrow ? title.baseline : undefined
                anchors.top: bar.narrow ? undefined : title.bottom
                width: Math.min(implicitWidth, parent.width)
                // The language of the file in play, as the mode dialog names it.
                text: "\u200F" + (bar.controller && bar.controller.playingTranslation ? "صوت فارسی" : "صوت عربی")
                font: Theme.caption
                color: Theme.primary
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideLeft
            }
            // Why playback repeats, waits, goes on or will stop: only what differs from
            // playing each ayah once, straight on, to the surah's end.
            Text {
                id: rules
                objectName: "playerRules"
                anchors.right: parent.right
                anchors.top: bar.narrow ? title.bottom : language.bottom
                width: parent.width
                visible: text !== ""
                text: bar.rulesText()
                font: Theme.caption
                color: Theme.onSurface
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideLeft
            }
        }

        Row {
            id: controls
            x: bar.narrow ? (frame.width - width) / 2 : bar.padding
            y: bar.narrow ? info.y + info.height + bar.padding : (frame.height - height) / 2
            spacing: 2
            // Declared right to left, as Tab goes; ayah steps and play keep the order players
            // everywhere give them (previous on the left).
            layoutDirection: Qt.RightToLeft

            HeaderIconButton {
                id: modeButton
                objectName: "playerMode"
                focusPolicy: Qt.TabFocus
                iconSize: 28
                icon.source: Assets.language
                tip: "نوع پخش: " + bar.modes.label(bar.controller ? bar.controller.playingSoundMode : 1)
                onTap: bar.modeRequested()
            }
            AbstractButton {
                id: speedButton
                objectName: "playerSpeed"
                readonly property string tip: "سرعت پخش - برای سرعت عادی نگه دارید"
                implicitWidth: Math.max(56, implicitContentWidth + 16)
                implicitHeight: 40
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                text: bar.controller ? bar.controller.speedText : ""
                Accessible.name: "سرعت پخش " + text
                onClicked: bar.controller.speedClicked()
                onPressAndHold: bar.controller.speedLongPressed()
                Keys.onReturnPressed: bar.controller.speedClicked()
                Keys.onEnterPressed: bar.controller.speedClicked()
                background: ControlBackground {
                    control: speedButton
                    radius: height / 2
                    pressedOpacity: 0.18
                    hoverOpacity: 0.08
                }
                contentItem: Text {
                    text: speedButton.text
                    font: Theme.bodyStrong
                    color: Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                ToolTip {
                    visible: speedButton.hovered || speedButton.visualFocus
                    delay: 500
                    text: "\u200F" + speedButton.tip
                    font.family: Theme.defaultFamily
                }
            }
            HeaderIconButton {
                id: stopButton
                objectName: "playerStop"
                focusPolicy: Qt.TabFocus
                iconSize: 28
                icon.source: Assets.stop
                tip: "پایان پخش"
                onTap: bar.controller.stopPlayback()
            }
            HeaderIconButton {
                id: nextButton
                objectName: "playerNext"
                focusPolicy: Qt.TabFocus
                iconSize: 28
                icon.source: Assets.next
                tip: "آیه بعد"
                onTap: bar.step(1)
            }
            HeaderIconButton {
                id: playButton
                objectName: "playerPlayPause"
                focusPolicy: Qt.TabFocus
                iconSize: 32
                icon.source: bar.controller && bar.controller.playing ? Assets.pause : Assets.play
                tip: bar.controller && bar.controller.playing ? "توقف صوت" : "پخش صوت"
                onTap: bar.playStop()
            }
            HeaderIconButton {
                id: previousButton
                objectName: "playerPrevious"
                focusPolicy: Qt.TabFocus
                iconSize: 28
                icon.source: Assets.previous
                tip: "آیه قبل"
                onTap: bar.step(-1)
            }
        }
    }
}
