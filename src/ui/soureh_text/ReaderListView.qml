import QtQuick
import QtQuick.Controls
import Noravel

// The reader's list of ayahs and how it moves: opening at a row, animated jumps that make
// their row the current one, following the playing row until the user scrolls by hand, and
// telling the controller which rows are wholly in view (they decide the current ayah).
ListView {
    id: list
    property SourehTextController controller

    clip: true
    reuseItems: true
    cacheBuffer: 400
    boundsBehavior: Flickable.StopAtBounds
    flickDeceleration: 3000
    maximumFlickVelocity: 6000
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    // Up/Down scroll (the reader's keys) rather than step rows, and the view never moves to
    // keep the current row in sight: the current row only follows the current ayah.
    keyNavigationEnabled: false
    highlightFollowsCurrentItem: false
    // The current ayah's row is the list's current item and so has the keyboard when the list
    // has it: a screen reader reads the ayah the reader is at, and follows it.
    Connections {
        target: list.controller
        function onCurrentChanged() { list.currentIndex = list.controller.currentIndex }
    }

    // Whether the list keeps the playing row in view: until the user scrolls by hand, and
    // again from the next long press or play.
    property bool followPlaying: true
    onMovementStarted: followPlaying = false
    // A scroll that follows playback has brought its row to the top (or found it there).
    signal followed(int row)

    function openAt(row: int) {
        positionViewAtIndex(row, ListView.Beginning)
        settle.later(row)
    }
    // Playback moved on to `row`: scrolled to it unless the user has scrolled away.
    function follow(row: int, durationMs: int) {
        if (followPlaying)
            scrollToRow(row, durationMs, false)
    }

    // The keys that scroll (Up/Down, PageUp/PageDown, Home/End); false for any other key.
    function scrollKey(key: int): bool {
        if (key === Qt.Key_Up) {
            scrollByHand(-60)
        } else if (key === Qt.Key_Down) {
            scrollByHand(60)
        } else if (key === Qt.Key_PageUp) {
            scrollByHand(-height * 0.9)
        } else if (key === Qt.Key_PageDown) {
            scrollByHand(height * 0.9)
        } else if (key === Qt.Key_Home && count > 0) {
            followPlaying = false
            scrollToRow(0, 0, true)
        } else if (key === Qt.Key_End && count > 0) {
            // A jump to the last row, settled once the rows before it are built: their real
            // heights move the end, and the last ayah becomes the current one.
            followPlaying = false
            scrollToRow(count - 1, 0, true)
        } else {
            return false
        }
        return true
    }

    // After a jump the row jumped to is the current one. It is positioned again once the rows
    // around it are built: their real heights can move it from where the estimate put it (the
    // last rows above all).
    function settleAt(row: int) {
        if (scroll.running)
            return
        positionViewAtIndex(row, ListView.Beginning)
        const range = fullyVisibleRange()
        controller.settleAt(row, range[0], range[1])
    }
    function scrollByHand(delta: real) {
        followPlaying = false
        scrollBy(delta)
    }
    function scrollBy(delta: real) {
        scroll.stop()
        const top = originY - topMargin
        const bottom = Math.max(top, originY + contentHeight + bottomMargin - height)
        contentY = Math.max(top, Math.min(bottom, contentY + delta))
    }
    // Animated to where positionViewAtIndex would put the row, then settled there (rows met on
    // the way may change the estimate).
    // A jump makes its row the current one; following playback only scrolls, and the rows it
    // brings into view count as any scrolling's.
    function scrollToRow(row: int, durationMs: int, jump: bool) {
        scroll.stop()
        const from = contentY
        positionViewAtIndex(row, ListView.Beginning)
        const to = contentY
        if (!jump && to === from) {
            followed(row)
            return
        }
        if (durationMs <= 0) {
            if (jump) {
                settle.later(row)
            } else {
                reportVisible(true)
                followed(row)
            }
            return
        }
        contentY = from
        scroll.row = row
        scroll.jump = jump
        scroll.from = from
        scroll.to = to
        scroll.duration = durationMs
        scroll.start()
    }
    // Rows passed during a jump are not reported; the jump settles at its end.
    function reportVisible(scrolled: bool) {
        if (count === 0 || height <= 0 || scroll.running)
            return
        const range = fullyVisibleRange()
        controller.reportFullyVisible(range[0], range[1], scrolled)
    }
    // The rows wholly inside the view, or the one row that fills it: [first, last], [-1, -1]
    // for none.
    function fullyVisibleRange() {
        const top = contentY
        const bottom = contentY + height
        let first = -1, last = -1, filling = -1
        let i = indexAt(width / 2, top)
        if (i < 0)
            i = indexAt(width / 2, top + 1)
        for (; i >= 0 && i < count; ++i) {
            const item = itemAtIndex(i)
            if (!item || item.y >= bottom)
                break
            if (item.y >= top - 0.5 && item.y + item.height <= bottom + 0.5) {
                if (first < 0)
                    first = i
                last = i
            } else if (item.y <= top + 0.5 && item.y + item.height >= bottom - 0.5) {
                filling = i
            }
        }
        if (first < 0 && filling >= 0)
            first = last = filling
        return [first, last]
    }
    onContentYChanged: reportVisible(true)
    onHeightChanged: reportVisible(false)
    onContentHeightChanged: reportVisible(false)

    NumberAnimation {
        id: scroll
        property int row: 0
        property bool jump: true
        target: list
        property: "contentY"
        easing.type: Easing.InOutQuad
        onFinished: {
            if (jump) {
                settle.later(row)
            } else {
                list.reportVisible(true)
                list.followed(row)
            }
        }
    }
    // Runs the settling once the event that asked for it has been handled.
    Timer {
        id: settle
        property int row: 0
        interval: 0
        function later(target: int) {
            row = target
            restart()
        }
        onTriggered: list.settleAt(row)
    }
    // Ctrl and the wheel step the text size, as in a browser.
    WheelHandler {
        acceptedModifiers: Qt.ControlModifier
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => {
            if (event.angleDelta.y > 0)
                list.controller.increaseFontSize()
            else if (event.angleDelta.y < 0)
                list.controller.decreaseFontSize()
            event.accepted = true
        }
    }
    WheelHandler {
        // Wheel scrolling is scrolling by hand; it stops a running jump instead of fighting
        // it. The list itself still takes the wheel.
        target: null
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: {
            list.followPlaying = false
            scroll.stop()
        }
    }
}
