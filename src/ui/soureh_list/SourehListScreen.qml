pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Noravel

// The 114 surahs with a filter by name or number. A click (or Enter on a focused row) opens
// the reader above this screen, which stays as it is beneath it. Typing anywhere goes to the
// filter. The header's download control opens the download ahead, whose progress or outcome
// stays at the foot of the list.
FocusScope {
    id: screen
    objectName: "sourehListScreen"
    focus: true

    function openReader(soureh: sourehRef) {
        opener.open(soureh, 0)
    }
    ReaderOpener {
        id: opener
        view: screen.StackView.view
    }

    // Loaded at the first request, by file, so that its type is not loaded with the list.
    function openDownloadAhead() {
        const dialog = Qt.createComponent(Qt.resolvedUrl("DownloadAheadDialog.qml")).createObject(screen) as Popup
        dialog.closed.connect(dialog.destroy)
        dialog.open()
        return dialog
    }

    SourehListController {
        id: controller
        searchText: field.text
        onOpenSoureh: (soureh, ayeNumber) => opener.open(soureh, ayeNumber)
    }

    // The search row stays in place, with its text and focus, while a search runs.
    Item {
        id: searchRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64
        visible: controller.status !== ScreenStatus.Error

        HeaderIconButton {
            id: aheadButton
            objectName: "downloadAheadButton"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            icon.source: Assets.download
            tip: "دانلود صوت برای شنیدن بدون اینترنت"
            onTap: screen.openDownloadAhead()
        }
        AbstractButton {
            id: searchLabel
            objectName: "searchLabel"
            anchors.left: aheadButton.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: implicitContentWidth + 16
            height: 40
            focusPolicy: Qt.StrongFocus
            Accessible.name: "جستجو"
            onClicked: controller.submit()
            Keys.onReturnPressed: controller.submit()
            background: FocusRing { control: searchLabel }
            contentItem: Text {
                text: "\u200Fجستجو"
                font: Theme.body
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        TextField {
            id: field
            objectName: "sourehFilter"
            anchors.left: searchLabel.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            focus: true
            font: Theme.body
            horizontalAlignment: TextInput.AlignRight
            placeholderText: "\u200Fنام سوره را وارد کنید"
            Accessible.name: "نام سوره"
            placeholderTextColor: "transparent"
            rightPadding: 40
            color: Theme.onSurface
            background: Item {}
            onAccepted: controller.submit()
            Keys.onDownPressed: {
                if (list.count > 0) {
                    list.currentIndex = 0
                    list.forceActiveFocus()
                }
            }
            FieldHint {
                field: field
            }
            AssetImage {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                tint: Theme.picture
                source: Assets.search
                sourceSize.width: 48
                sourceSize.height: 48
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.separator
        }
    }

    // The indicator in the list's place; the error, with the search row gone, in the middle.
    ListStateView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: searchRow.visible ? searchRow.bottom : parent.top
        anchors.bottom: aheadBar.top
        status: controller.status
        errorMessage: controller.errorMessage
        empty: controller.model.count === 0
        emptyText: "سوره\u200Cای با این نام پیدا نشد"
        onRetry: controller.retry()
    }

    KeyboardListView {
        id: list
        objectName: "sourehList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: searchRow.bottom
        anchors.bottom: aheadBar.top
        model: controller.model
        visible: controller.status === ScreenStatus.Ready
        Keys.onUpPressed: event => {
            if (currentIndex <= 0)
                field.forceActiveFocus()
            else
                event.accepted = false
        }
        // Letters typed while the list has focus go on in the filter.
        forwardsText: true
        onTextTyped: text => {
            field.forceActiveFocus()
            field.insert(field.cursorPosition, text)
        }

        delegate: SourehListItem {
            width: ListView.view.width
            onActivated: screen.openReader(soureh)
        }
    }

    // The download ahead's progress or outcome, made the first time there is one to show:
    // most sessions never download ahead.
    Item {
        id: aheadBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: bar ? bar.implicitHeight : 0
        property DownloadAheadBar bar: null
        readonly property bool due: DownloadAheadController.running
                                    || DownloadAheadController.resultText !== ""
                                    || DownloadAheadController.unfinishedText !== ""
        onDueChanged: make()
        Component.onCompleted: make()
        function make() {
            if (due && !bar)
                bar = barComponent.createObject(aheadBar) as DownloadAheadBar
        }
        Component {
            id: barComponent
            DownloadAheadBar {
                width: aheadBar.width
                onResume: screen.openDownloadAhead()
            }
        }
    }
}
