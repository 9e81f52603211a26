pragma ComponentBehavior: Bound
import QtQuick
import Noravel

// One ayah of the reader: the Arabic text with its number, the translation, and the buttons
// that apply (previous surah and next surah on the surah's last ayah, the footnote when there
// is one). The background follows the page's parity; the playing row's text is coloured.
// Right click (or the context-menu key) opens the ayah's options; press and hold plays from
// this ayah, the row filling up while it is held.
FocusScope {
    id: row
    required property int index
    required property string arabicLine
    required property string translation
    required property string talighe
    required property int verse
    required property int page
    required property bool playing
    required property sourehItemRef item
    // Set by the list.
    property SourehTextController controller
    property sourehRef soureh
    signal optionsRequested(sourehItemRef item)
    signal taligheRequested(string text)
    signal longPressed(int index)

    readonly property bool lastOfSoureh: verse === soureh.verse
    // Looked up again when a bookmark changes anywhere (the options dialog, the bookmarks
    // screen) and when the list reuses this row for another ayah.
    property bool bookmarked: false
    function refreshBookmark() {
        bookmarked = AyeActions.isBookmarked(item)
    }
    Component.onCompleted: refreshBookmark()
    onItemChanged: refreshBookmark()
    Connections {
        target: AyeActions
        function onBookmarksChanged() {
            row.refreshBookmark()
        }
    }

    implicitHeight: column.implicitHeight + 24
    activeFocusOnTab: false
    Accessible.role: Accessible.ListItem
    Accessible.name: "آیه " + verse + ": " + arabicLine + " — " + translation
                     + (bookmarked ? "، نشان شده" : "")

    Rectangle {
        objectName: "ayeBackground"
        anchors.fill: parent
        color: row.page % 2 === 1 ? Theme.readerPage : Theme.readerBand
    }

    // A bookmarked ayah: a ribbon on its start edge.
    Rectangle {
        objectName: "bookmarkMark"
        visible: row.bookmarked
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 6
        width: 4
        radius: 2
        color: Theme.primary
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.optionsRequested(row.item)
    }
    TapHandler {
        id: press
        // The hold is complete: timeHeld is sampled at frames and may still fall short of it.
        property bool held: false
        acceptedButtons: Qt.LeftButton
        onPressedChanged: held = false
        onLongPressed: {
            held = true
            row.longPressed(row.index)
        }
    }
    // The press that will play: a wash fills the row from the right over the hold's time and
    // stays full until the release once playback has started.
    Rectangle {
        objectName: "pressFill"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: press.held ? parent.width
             : press.pressed && press.longPressThreshold > 0
               ? parent.width * Math.min(1, Math.max(0, press.timeHeld) / press.longPressThreshold) : 0
        visible: press.pressed
        color: Theme.primary
        opacity: 0.14
    }

    Column {
        id: column
        // Lines a reader's eye can follow: at most a measure of ems, centred in a wide window.
        width: Math.min(row.width - 32, Theme.readingMeasure
                        * (row.controller ? row.controller.fontSize : Theme.ayahFallback.pixelSize))
        x: (row.width - width) / 2
        y: 12
        spacing: 8
        Text {
            objectName: "arabicText"
            width: parent.width
            text: "\u200F" + row.arabicLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: row.controller ? row.controller.arabicFamily : Theme.ayahFallback.family
            font.pixelSize: row.controller ? row.controller.fontSize : Theme.ayahFallback.pixelSize
            font.weight: row.playing ? Font.DemiBold : Font.Normal
            color: row.playing ? Theme.playingText : Theme.ayahText
        }
        Text {
            objectName: "translationText"
            width: parent.width
            text: "\u200F" + row.translation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: row.controller ? row.controller.persianFamily : Theme.translationFallback.family
            font.pixelSize: row.controller ? row.controller.fontSize : Theme.translationFallback.pixelSize
            font.weight: row.playing ? Font.DemiBold : Font.Normal
            color: row.playing ? Theme.playingText : Theme.translationText
        }
        // Made only for the rows that show one: the surah's last ayah, an ayah with a footnote.
        // Buttons in every row were a good part of a page's first frame and of each row made
        // while scrolling. (Made by hand: this Qt's Loader refuses a component bound to this
        // file.)
        Item {
            id: buttons
            property Item made: null
            readonly property bool wanted: row.lastOfSoureh || row.talighe.length > 0
            function make() {
                if (wanted && !made)
                    made = buttonsComponent.createObject(buttons) as Item
            }
            onWantedChanged: make()
            Component.onCompleted: make()
            anchors.horizontalCenter: parent.horizontalCenter
            width: made ? made.width : 0
            height: made ? made.height : 0
        }
    }
    Component {
        id: buttonsComponent
        Row {
            objectName: "ayeButtons"
            spacing: 12
            MySmallTextButton {
                objectName: "previousSourehButton"
                visible: row.lastOfSoureh && row.soureh.id > 1
                title: "\u200Fسوره قبل"
                onTap: row.controller.previousSoureh()
            }
            MySmallTextButton {
                objectName: "taligheButton"
                visible: row.talighe.length > 0
                title: "\u200F...پانوشت"
                onTap: row.taligheRequested(row.talighe)
            }
            MySmallTextButton {
                objectName: "nextSourehButton"
                visible: row.lastOfSoureh && row.soureh.id < 114
                title: "\u200Fسوره بعد"
                onTap: row.controller.nextSoureh()
            }
        }
    }
}
