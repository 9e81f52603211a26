import QtQuick
import Noravel

// What can be done with one ayah: copy it, its translation or both, bookmark it or remove its
// bookmark (as it stood when the dialog opened), and repeat from it (the reader then asks
// for the range). Each button starts its action and closes the dialog; the snack bar comes
// when the action has completed.
DialogFrame {
    id: dialog
    objectName: "quranOptionsDialog"
    property sourehItemRef item
    readonly property bool bookmarked: bookmarkedAtOpen
    property bool bookmarkedAtOpen: false
    Component.onCompleted: bookmarkedAtOpen = AyeActions.isBookmarked(item)

    // The ayah acted on, so a choice is never made blind.
    property string heading
    signal repeatRequested(int ayeNumber)

    // One width for every choice: a column of ragged buttons read as unrelated.
    component Choice: MyMediumTextButton {
        width: parent ? parent.width : implicitWidth
    }

    Text {
        objectName: "optionsHeading"
        visible: dialog.heading.length > 0
        width: parent.width
        text: "\u200F" + dialog.heading
        font: Theme.message
        color: Theme.dark
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        bottomPadding: 8
    }
    Text {
        width: parent.width
        text: "\u200Fاز منوی زیر یک گزینه را انتخاب کنید"
        font: Theme.bodyStrong
        color: Theme.dark
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    Item { width: 1; height: 8 }
    Text {
        width: parent.width
        text: "\u200Fتوجه: برای پخش صوت این آیه کلیک کنید و دستتان را روی آیه نگه دارید"
        font: Theme.note
        color: Theme.dark
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    Item { width: 1; height: 12 }
    Column {
        width: parent.width
        spacing: 8
        Choice {
            objectName: "copyAyah"
            focus: true
            title: "\u200Fآیه را کپی کن"
            onTap: { dialog.close(); AyeActions.copy(dialog.item, AyeActions.Ayah) }
        }
        Choice {
            objectName: "copyTranslation"
            title: "\u200Fترجمه را کپی کن"
            onTap: { dialog.close(); AyeActions.copy(dialog.item, AyeActions.Translation) }
        }
        Choice {
            objectName: "copyBoth"
            title: "\u200Fآیه و ترجمه را کپی کن"
            onTap: { dialog.close(); AyeActions.copy(dialog.item, AyeActions.AyahAndTranslation) }
        }
        Choice {
            objectName: "bookmarkChoice"
            title: dialog.bookmarked ? "\u200Fحذف از نشان شده ها" : "\u200Fاین آیه را نشان کن"
            onTap: {
                dialog.close()
                if (dialog.bookmarked)
                    AyeActions.unBookmark(dialog.item)
                else
                    AyeActions.bookmark(dialog.item)
            }
        }
        Choice {
            objectName: "repeatChoice"
            title: "\u200Fتکرار از این آیه"
            onTap: {
                dialog.close()
                dialog.repeatRequested(dialog.item.verse)
            }
        }
    }
}
