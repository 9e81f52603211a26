import QtQuick
import QtQuick.Controls
import Noravel

// Choosing an ayah, a juz or a page: minus, the number, plus; a continuous slider; the
// confirm button, which hands the whole part of the value over and then closes. A click
// outside (or Escape) closes it without a result. Digits typed anywhere in the dialog set
// the number; Backspace takes the last one back; Enter confirms.
DialogFrame {
    id: dialog
    objectName: "numberDialog"
    property real maximum: 1
    property real startValue: 1
    property string confirmTitle
    readonly property int shownValue: choice.whole
    signal chosen(int value)

    function confirm() {
        dialog.chosen(choice.whole)
        dialog.close()
    }

    NumberChoice {
        id: choice
    }
    Component.onCompleted: {
        choice.minimum = 1
        choice.maximum = dialog.maximum
        choice.value = dialog.startValue
    }

    FocusScope {
        id: keys
        width: parent.width
        height: content.implicitHeight
        focus: true
        property string typed: ""
        Keys.onPressed: event => {
            if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9 && keys.typed.length < 6) {
                keys.typed += String(event.key - Qt.Key_0)
            } else if (event.key === Qt.Key_Backspace && keys.typed.length > 0) {
                keys.typed = keys.typed.slice(0, -1)
            } else {
                return
            }
            if (keys.typed.length > 0)
                choice.value = Number(keys.typed)
            event.accepted = true
        }

        Column {
            id: content
            width: parent.width

            Item {
                width: parent.width
                height: 60
                Row {
                    anchors.centerIn: parent
                    spacing: 16
                    IconControl {
                        objectName: "minusControl"
                        anchors.verticalCenter: parent.verticalCenter
                        source: Assets.decrease
                        tint: Theme.tint
                        accessibleName: "کم کردن"
                        onTap: choice.decrement()
                    }
                    MediumButton {
                        objectName: "numberDisplay"
                        width: 100
                        height: 60
                        focusPolicy: Qt.NoFocus
                        title: Helpers.arabicNumber(choice.whole)
                    }
                    IconControl {
                        objectName: "plusControl"
                        anchors.verticalCenter: parent.verticalCenter
                        source: Assets.increase
                        tint: Theme.tint
                        accessibleName: "افزودن"
                        onTap: choice.increment()
                    }
                }
            }
            Item { width: 1; height: 16 }
            Slider {
                objectName: "numberSlider"
                width: parent.width
                from: choice.minimum
                to: choice.maximum
                stepSize: 0
                value: choice.value
                onMoved: choice.value = value
                palette.dark: Theme.primary
            }
            Item { width: 1; height: 16 }
            MediumButton {
                objectName: "confirmButton"
                width: parent.width
                height: 60
                focus: true
                title: "\u200F" + dialog.confirmTitle
                onTap: dialog.confirm()
            }
        }
    }
}
