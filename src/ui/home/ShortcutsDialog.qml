pragma ComponentBehavior: Bound
import QtQuick
import Noravel

// The keys of the program, on one sheet (F1 or Ctrl+/).
DialogFrame {
    id: dialog
    objectName: "shortcutsDialog"
    width: 480

    readonly property var keys: [
        { keys: "F1, Ctrl+/", what: "همین فهرست" },
        { keys: "F11", what: "حالت تمام صفحه" },
        { keys: "Ctrl+F", what: "جستجو در قرآن و ترجمه" },
        { keys: "Tab, Shift+Tab", what: "رفتن بین دکمه‌ها" },
        { keys: "Left Right", what: "رفتن بین دکمه‌های نوار پخش" },
        { keys: "Up Down, PageUp PageDown, Home End", what: "حرکت در فهرست‌ها و متن سوره" },
        { keys: "Enter", what: "باز کردن ردیف انتخاب شده" },
        { keys: "Escape", what: "بازگشت یا بستن" },
        { keys: "Space", what: "پخش و توقف صوت" },
        { keys: "Ctrl+C", what: "کپی آیه و ترجمه" },
        { keys: "Ctrl+D", what: "نشان کردن آیه یا حذف نشان" },
        { keys: "Ctrl+G, Ctrl+J, Ctrl+P", what: "رفتن به آیه، جزء، صفحه" },
        { keys: "Ctrl+PageUp, Ctrl+PageDown", what: "سوره قبل، سوره بعد" },
        { keys: "Ctrl+=, Ctrl+-, Ctrl+0", what: "بزرگ و کوچک کردن متن، اندازه پیش‌فرض" },
        { keys: "Menu", what: "امکانات آیه" }
    ]

    Text {
        width: parent.width
        text: "\u200Fکلیدهای میانبر"
        font: Theme.message
        color: Theme.dark
        horizontalAlignment: Text.AlignHCenter
        bottomPadding: 12
    }
    Repeater {
        model: dialog.keys
        Item {
            id: line
            required property var modelData
            width: parent ? parent.width : 0
            height: Math.max(what.implicitHeight, keyText.implicitHeight) + 10
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.what + ": " + modelData.keys
            Text {
                id: what
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width * 0.55
                text: "\u200F" + line.modelData.what
                font: Theme.note
                color: Theme.ink
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
            }
            Text {
                id: keyText
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width * 0.43
                text: "\u200E" + line.modelData.keys
                font: Theme.caption
                color: Theme.primary
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
        }
    }
}
