pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Noravel

// The bookmarked ayahs in Quran order. A row opens the reader above this screen; its button,
// a swipe to either side or Delete removes the bookmark. The list is read again whenever the
// screen is shown again (a bookmark removed in the reader is gone), keeping its place.
FocusScope {
    id: screen
    objectName: "bookmarkScreen"
    readonly property alias controller: controller
    readonly property alias list: list
    focus: true

    ReaderOpener {
        id: opener
        view: screen.StackView.view
    }

    BookmarkController {
        id: controller
        onOpenSoureh: (soureh, ayeNumber) => opener.open(soureh, ayeNumber)
    }

    // Shown again after the screen above it was closed: the store may have changed. The row
    // at the top stays at the top, as far as the new list allows.
    property bool shownBefore: false
    property int restoreRow: -1
    property real restoreOffset: 0
    property int restoreCurrent: -1
    StackView.onActivated: {
        if (shownBefore)
            reload()
        shownBefore = true
    }
    function reload() {
        const top = list.itemAt(list.width / 2, list.contentY + 1)
        restoreRow = list.indexAt(list.width / 2, list.contentY + 1)
        restoreOffset = top !== null ? list.contentY - top.y : 0
        restoreCurrent = list.currentIndex
        controller.retry()
    }
    Connections {
        target: controller
        function onStatusChanged() {
            if (controller.status !== ScreenStatus.Ready || screen.restoreRow < 0)
                return
            const row = Math.min(screen.restoreRow, list.count - 1)
            screen.restoreRow = -1
            if (row < 0)
                return
            list.forceLayout()
            list.positionViewAtIndex(row, ListView.Beginning)
            list.contentY += screen.restoreOffset
            list.returnToBounds()
            list.markCurrent(Math.min(screen.restoreCurrent, list.count - 1))
        }
    }

    ListStateView {
        anchors.fill: parent
        status: controller.status
        errorMessage: controller.errorMessage
        fontError: controller.fontError
        empty: list.count === 0
        emptyText: "آیه ای نشان نشده است"
        onRetry: controller.retry()
    }

    KeyboardListView {
        id: list
        objectName: "bookmarkList"
        anchors.fill: parent
        focus: true
        model: controller.model
        visible: controller.status === ScreenStatus.Ready && controller.fontError.length === 0

        delegate: BookmarkItemWidget {
            width: ListView.view.width
            arabicFamily: controller.arabicFamily
            persianFamily: controller.persianFamily
            // The row opened stays the current one for the keys after returning.
            onActivated: {
                list.markCurrent(index)
                controller.open(index)
            }
            onDeleteRequested: controller.remove(index)
        }
    }
}
