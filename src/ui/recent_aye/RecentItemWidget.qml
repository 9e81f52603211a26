import QtQuick
import QtQuick.Controls
import Noravel

// One recent ayah: its texts and a divider. A click (or Enter) opens the reader; press and
// hold copies the ayah and its translation.
AbstractButton {
    id: row
    required property int index
    required property string heading
    required property string time
    required property string arabicLine
    required property string translation
    required property sourehItemRef item
    property string arabicFamily
    property string persianFamily
    signal activated()

    padding: 16
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: heading
    onClicked: activated()
    onPressAndHold: AyeActions.copy(item, AyeActions.AyahAndTranslation)
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()
    // Ctrl+C: what press and hold copies.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_C && (event.modifiers & Qt.ControlModifier)) {
            AyeActions.copy(item, AyeActions.AyahAndTranslation)
            event.accepted = true
        }
    }

    background: RowBackground {
        control: row
        current: row.ListView.isCurrentItem && row.ListView.view.activeFocus
    }
    contentItem: SavedAyeTexts {
        heading: row.heading
        time: row.time
        arabicLine: row.arabicLine
        translation: row.translation
        arabicFamily: row.arabicFamily
        persianFamily: row.persianFamily
    }
}
