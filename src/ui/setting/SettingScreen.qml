pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Noravel

// The reciter, the Arabic font and the translation font, each option drawn in its own
// font. Choices stay on this screen until they are saved; a successful save closes it. The
// close control and Escape leave without saving, also when no settings could be loaded.
FocusScope {
    id: screen
    objectName: "settingScreen"
    readonly property alias controller: controller
    focus: true

    SettingController {
        id: controller
        onCloseRequested: screen.close()
    }

    function close() {
        const view = screen.StackView.view
        if (view && view.currentItem === screen && !view.busy)
            view.pop()
    }

    // Keys: Escape leaves without saving; Up/Down (and Tab) move between the options, the
    // save button and the close control; Enter or Space chooses; PageUp/PageDown and
    // Home/End scroll. The control with the keyboard is always scrolled into view.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape)
            screen.close()
        else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up)
            screen.moveFocus(event.key === Qt.Key_Down)
        else if (event.key === Qt.Key_PageDown || event.key === Qt.Key_PageUp)
            screen.scrollTo(scroll.contentY + (event.key === Qt.Key_PageDown ? 0.9 : -0.9) * scroll.height)
        else if (event.key === Qt.Key_Home || event.key === Qt.Key_End)
            screen.scrollTo(event.key === Qt.Key_Home ? 0 : scroll.contentHeight)
        else
            return
        event.accepted = true
    }
    function moveFocus(forward: bool) {
        const focused = Window.activeFocusItem
        const next = focused && focused !== screen ? focused.nextItemInFocusChain(forward)
                                                   : screen.nextItemInFocusChain(forward)
        if (next)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    function scrollTo(y: real) {
        scroll.contentY = Math.max(0, Math.min(y, scroll.contentHeight - scroll.height))
    }
    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: reveal(focusedItem)
    function reveal(item: Item) {
        let inside = item
        while (inside && inside !== column)
            inside = inside.parent
        if (!inside)
            return
        const top = item.mapToItem(column, 0, 0).y - 8
        const bottom = top + item.height + 16
        if (top < scroll.contentY)
            scrollTo(top)
        else if (bottom > scroll.contentY + scroll.height)
            scrollTo(bottom - scroll.height)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.page
    }

    Flickable {
        id: scroll
        objectName: "settingScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(440, scroll.width - 32)
            x: (scroll.width - width) / 2
            topPadding: 24
            bottomPadding: 24
            spacing: 8

            // The title above the ornament: drawn over it, the medallion sat in its letters.
            Column {
                objectName: "title"
                width: parent.width
                spacing: 4
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "\u200Fتنظیمات"
                    font: Theme.message
                    color: Theme.ink
                }
                AssetImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: Assets.borderSign
                    width: 320
                    height: width * aspect
                }
                Item { width: 1; height: 8 }
            }

            SettingHeader {
                anchors.horizontalCenter: parent.horizontalCenter
                title: "\u200Fنام قاری"
            }
            Repeater {
                model: controller.reciters
                MyRadioButton {
                    id: reciterRow
                    required property var modelData
                    objectName: "qari_" + modelData.key
                    accessibleName: modelData.name
                    width: parent ? parent.width : 0
                    value: modelData.key
                    groupValue: controller.qari
                    onChanged: value => controller.qari = value
                    Row {
                        spacing: 12
                        layoutDirection: Qt.RightToLeft
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: reciterRow.modelData.key === "torvani"
                            width: 56
                            height: 56
                            source: visible ? Assets.torvani : ""
                            sourceSize.width: 112
                            sourceSize.height: 112
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\u200F" + reciterRow.modelData.name
                            font: Theme.bodyStrong
                            color: Theme.ink
                        }
                    }
                }
            }

            SettingHeader {
                anchors.horizontalCenter: parent.horizontalCenter
                title: "\u200Fفونت عربی"
            }
            Repeater {
                model: [
                    { value: "nabi", name: "نبی", family: Helpers.getArabicFontFamily("nabi") },
                    { value: "quranTaha", name: "طه", family: Helpers.getArabicFontFamily("quranTaha") },
                    { value: "vazir", name: "وزیر", family: Helpers.getArabicFontFamily("vazir") },
                    { value: "iransans", name: "ایران‌سنس", family: Helpers.getArabicFontFamily("iransans") }
                ]
                SampleRow {
                    sample: "بِسْمِ ٱللَّٰهِ ٱلرَّحْمٰنِ ٱلرَّحِيمِ"
                    objectName: "arabicFont_" + modelData.value
                    groupValue: controller.arabicFont
                    onChanged: value => controller.arabicFont = value
                }
            }

            SettingHeader {
                anchors.horizontalCenter: parent.horizontalCenter
                title: "\u200Fفونت ترجمه"
            }
            Repeater {
                model: [
                    { value: "nabi", name: "نبی", family: Helpers.getPersianFontFamily("nabi") },
                    { value: "vazir", name: "وزیر", family: Helpers.getPersianFontFamily("vazir") },
                    { value: "iransans", name: "ایران‌سنس", family: Helpers.getPersianFontFamily("iransans") }
                ]
                SampleRow {
                    sample: "به نام خدای بزرگوار مهربان"
                    objectName: "persianFont_" + modelData.value
                    groupValue: controller.persianFont
                    onChanged: value => controller.persianFont = value
                }
            }

            SettingHeader {
                anchors.horizontalCenter: parent.horizontalCenter
                title: "\u200Fپوسته"
            }
            Repeater {
                model: [
                    { value: "light", title: "روشن" },
                    { value: "dark", title: "تیره" }
                ]
                MyRadioButton {
                    id: themeRow
                    required property var modelData
                    objectName: "theme_" + modelData.value
                    accessibleName: modelData.title
                    width: parent ? parent.width : 0
                    value: modelData.value
                    groupValue: controller.darkMode ? "dark" : "light"
                    onChanged: value => controller.darkMode = value === "dark"
                    Text {
                        text: "\u200F" + themeRow.modelData.title
                        font: Theme.bodyStrong
                        color: Theme.ink
                    }
                }
            }

            AudioCacheRows {
                width: parent.width
                controller: screen.controller
            }

            Item { width: 1; height: 16 }
            MediumButton {
                objectName: "saveButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 220
                height: 65
                title: "\u200Fذخیره تنظیمات"
                enabled: !controller.saving
                onTap: controller.save()
            }
            AssetImage {
                anchors.horizontalCenter: parent.horizontalCenter
                source: Assets.borderSign
                width: 320
                height: width * aspect
            }
        }
    }

    BackButton {
        objectName: "closeButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 12
        tip: "بستن"
        onClicked: screen.close()
    }

    // One font option: the mark, and the sample drawn in the option's font.
    component SampleRow: MyRadioButton {
        id: sampleRow
        required property var modelData
        property string sample
        width: parent ? parent.width : 0
        value: modelData.value
        accessibleName: modelData.name
        // The sample in the font, one size for all so they compare, and the font's name.
        Row {
            spacing: 12
            layoutDirection: Qt.RightToLeft
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "\u200F" + sampleRow.sample
                font.family: sampleRow.modelData.family
                font.pixelSize: Theme.fontSampleSize
                color: Theme.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "\u200F" + sampleRow.modelData.name
                font: Theme.caption
                color: Theme.primary
            }
        }
    }
}
