pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Noravel

// Search in the Quran text or its translation. Opens listing every ayah; Enter in the field
// searches the mode's field for the field's text. The field and the mode switch stay in
// place, with the field's text and focus, while a search runs; the activity indicator takes
// the list's place only. A result opens the reader above this screen, which keeps its field,
// its results and their scroll position beneath it.
//
// Keys: Down in the field goes to the first result, Up and Down (PageUp, PageDown, Home, End)
// move between results, Up on the first or Escape goes back to the field, Enter opens the
// focused result and Ctrl+C copies it. Tab reaches the mode switch, whose segments take
// Enter and Space.
FocusScope {
    id: screen
    objectName: "searchInQuranScreen"
    readonly property alias controller: controller
    readonly property alias field: field
    focus: true

    // Each segment of the mode switch: half the window less 183, never narrower than its text.
    readonly property real segmentWidth: Math.max(150, (Window.width > 0 ? Window.width : width) / 2 - 183)

    ReaderOpener {
        id: opener
        view: screen.StackView.view
    }

    SearchInQuranController {
        id: controller
        searchText: field.text
        onOpenSoureh: (soureh, ayeNumber) => opener.open(soureh, ayeNumber)
    }

    Column {
        id: searchRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        topPadding: 16
        bottomPadding: 12
        spacing: 12
        visible: controller.status !== ScreenStatus.Error

        TextField {
            id: field
            objectName: "searchField"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            height: 52
            focus: true
            font: Theme.body
            horizontalAlignment: TextInput.AlignRight
            placeholderText: "\u200Fمتن خود را بنویسید"
            Accessible.name: "متن جستجو"
            placeholderTextColor: "transparent"
            color: Theme.onSurface
            leftPadding: 16
            rightPadding: 16
            background: Rectangle {
                radius: 12
                color: Theme.surface
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? Theme.primary : Theme.separator
            }
            FieldHint {
                field: field
            }
            onAccepted: controller.submit()
            Keys.onDownPressed: {
                if (list.visible && list.count > 0) {
                    list.currentIndex = 0
                    list.forceActiveFocus()
                }
            }
        }

        Row {
            objectName: "modeSwitch"
            anchors.horizontalCenter: parent.horizontalCenter
            // Read right to left: the first segment is the rightmost.
            layoutDirection: Qt.RightToLeft
            Repeater {
                model: ["جستجو در قرآن", "جستجو در ترجمه"]
                AbstractButton {
                    id: segment
                    required property int index
                    required property string modelData
                    objectName: "modeSegment" + index
                    width: screen.segmentWidth
                    height: 40
                    // Checkable, so a screen reader hears which one is on.
                    checkable: true
                    checked: selected
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    readonly property bool selected: controller.mode === index
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: selected
                    Accessible.name: modelData
                    onClicked: {
                        controller.mode = index === 0 ? SearchInQuranController.Quran
                                                      : SearchInQuranController.Tarjome
                        // A click on the one that is on leaves it on.
                        checked = Qt.binding(() => segment.selected)
                    }
                    Keys.onReturnPressed: clicked()
                    background: Rectangle {
                        radius: 8
                        color: segment.selected ? Theme.primary
                             : segment.hovered ? Theme.hoverFill : Theme.page
                        border.width: 1
                        border.color: Theme.primary
                        FocusRing { control: segment }
                    }
                    contentItem: Text {
                        text: "\u200F" + segment.modelData
                        font: Theme.rowHeading
                        color: segment.selected ? Theme.onPrimary : Theme.primary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
            }
        }

        Text {
            objectName: "resultHeading"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: controller.resultHeading.length > 0
            text: "\u200F" + controller.resultHeading
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            font: Theme.rowHeading
            color: Theme.primary
        }
    }

    Item {
        id: listArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: searchRow.visible ? searchRow.bottom : parent.top
        anchors.bottom: parent.bottom

        ListStateView {
            anchors.fill: parent
            status: controller.status
            errorMessage: controller.errorMessage
            fontError: controller.fontError
            onRetry: controller.retry()
        }

        KeyboardListView {
            id: list
            objectName: "resultList"
            anchors.fill: parent
            model: controller.model
            visible: controller.status === ScreenStatus.Ready && controller.fontError.length === 0
            Keys.onUpPressed: event => {
                if (currentIndex <= 0)
                    field.forceActiveFocus()
                else
                    event.accepted = false
            }
            Keys.onEscapePressed: field.forceActiveFocus()

            delegate: SearchItemWidget {
                width: ListView.view.width
                controller: controller
                // The row opened stays the current one for the keys after returning.
                onActivated: {
                    list.markCurrent(index)
                    controller.open(index)
                }
            }
        }
    }
}
