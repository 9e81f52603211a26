import QtQuick
import QtQuick.Controls

// The list of a screen whose rows are opened (the surah list, search results, bookmarks,
// recents): rows built only as they come into view and reused, and the keys of a desktop
// list: Up/Down move the current row, PageUp/PageDown by what the view shows, Home/End to the
// ends. Enter on a row is the row's own. A list with a filter field beside it hands the
// text typed in it over with `textTyped`.
ListView {
    id: list
    clip: true
    reuseItems: true
    keyNavigationEnabled: true
    highlightFollowsCurrentItem: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    property bool forwardsText: false
    signal textTyped(string text)
    // A list that was empty (while it loaded) has a current row again once it has rows.
    onCountChanged: {
        if (currentIndex < 0 && count > 0)
            currentIndex = 0
    }

    // At once: following the current row is animated, and a page key pressed before the
    // view arrived would count from where it was.
    function moveTo(row: int) {
        currentIndex = row
        positionViewAtIndex(row, ListView.Contain)
    }

    // The row a click opened becomes the current one where it stands: a row partly out of
    // view is not scrolled, so the place kept for the return stays the user's.
    function markCurrent(row: int) {
        const y = contentY
        currentIndex = row
        contentY = y
    }

    // The row at the top or bottom edge of the view, -1 when none is there.
    function edgeRow(bottom: bool): int {
        return indexAt(width / 2, bottom ? contentY + height - 1 : contentY + 1)
    }
    function pageDown() {
        if (count === 0)
            return
        let row = edgeRow(true)
        if (row < 0 || row <= currentIndex) {
            positionViewAtIndex(Math.max(currentIndex, 0), ListView.Beginning)
            row = edgeRow(true)
            if (row <= currentIndex)
                row = currentIndex + 1
        }
        currentIndex = Math.min(Math.max(row, 0), count - 1)
    }
    function pageUp() {
        if (count === 0)
            return
        let row = edgeRow(false)
        if (row < 0 || row >= currentIndex) {
            positionViewAtIndex(Math.max(currentIndex, 0), ListView.End)
            row = edgeRow(false)
            if (row < 0 || row >= currentIndex)
                row = currentIndex - 1
        }
        currentIndex = Math.max(row, 0)
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageDown)
            pageDown()
        else if (event.key === Qt.Key_PageUp)
            pageUp()
        else if (event.key === Qt.Key_Home && count > 0)
            moveTo(0)
        else if (event.key === Qt.Key_End && count > 0)
            moveTo(count - 1)
        else if (forwardsText && event.text.length > 0 && event.text.charCodeAt(0) >= 32
                 && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier)))
            textTyped(event.text)
        else
            return
        event.accepted = true
    }
}
