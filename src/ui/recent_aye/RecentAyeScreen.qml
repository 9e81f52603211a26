pragma ComponentBehavior: Bound
import QtQuick
// StackView's attached properties; the linter does not count them as a use.
import QtQuick.Controls
import Noravel

// The ayahs read, newest first. A row opens the reader above this screen. The floating
// "حذف تاریخچه" button clears the history at once; it slides away while the list is
// scrolled towards its end and comes back when it is scrolled towards its start.
FocusScope {
    id: screen
    objectName: "recentAyeScreen"
    readonly property alias controller: controller
    readonly property alias list: list
    property bool showClearButton: true
    focus: true

    ReaderOpener {
        id: opener
        view: screen.StackView.view
    }

    RecentAyeController {
        id: controller
        onOpenSoureh: (soureh, ayeNumber) => opener.open(soureh, ayeNumber)
    }

    ListStateView {
        anchors.fill: parent
        status: controller.status
        errorMessage: controller.errorMessage
        fontError: controller.fontError
        empty: list.count === 0
        emptyText: "تاریخچه مشاهدات خالی است"
        onRetry: controller.retry()
    }

    KeyboardListView {
        id: list
        objectName: "recentList"
        anchors.fill: parent
        focus: true
        model: controller.model
        visible: controller.status === ScreenStatus.Ready && controller.fontError.length === 0
        // The space the floating button covers at the end of the list.
        bottomMargin: 84

        property real lastY: 0
        onContentYChanged: {
            if (contentY > lastY)
                screen.showClearButton = false
            else if (contentY < lastY)
                screen.showClearButton = true
            lastY = contentY
        }

        delegate: RecentItemWidget {
            width: ListView.view.width
            arabicFamily: controller.arabicFamily
            persianFamily: controller.persianFamily
            // The row opened stays the current one for the keys after returning.
            onActivated: {
                list.markCurrent(index)
                controller.open(index)
            }
        }
    }

    MediumButton {
        id: clearButton
        objectName: "clearButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: 160
        height: 60
        visible: controller.status === ScreenStatus.Ready && list.count > 0
        title: "\u200Fحذف تاریخچه"
        opacity: screen.showClearButton ? 1 : 0
        transform: Translate {
            y: screen.showClearButton ? 0 : 2 * clearButton.height
            Behavior on y { NumberAnimation { duration: 300 } }
        }
        Behavior on opacity { NumberAnimation { duration: 300 } }
        onTap: controller.clear()
    }
}
