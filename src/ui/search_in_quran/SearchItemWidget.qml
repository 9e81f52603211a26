import QtQuick
import QtQuick.Controls
import Noravel

// One search result: the heading, the ayah's Uthmani text with its number, the translation,
// a divider. The highlight text and the mode are taken when the row is built (or reused for
// another result): where the field's text, trimmed and folded, is found in the line of the
// mode, it is marked; the other line has no marks. They are read by a call, which no binding
// follows, so that a row is built with its marks rather than laid out once without them.
// A click (or Enter) opens the reader; press and hold copies the ayah and its translation.
AbstractButton {
    id: row
    required property int index
    required property string heading
    required property string arabicLine
    required property string translation
    required property sourehItemRef item
    property SearchInQuranController controller
    property string highlightText: controller ? controller.currentHighlightText() : ""
    property int mode: controller ? controller.currentMode() : SearchInQuranController.Quran
    readonly property var arabicMarks: controller && mode === SearchInQuranController.Quran
                                       ? controller.arabicMarks(item, highlightText) : []
    readonly property var translationMarks: controller && mode === SearchInQuranController.Tarjome
                                            ? controller.translationMarks(item, highlightText) : []
    signal activated()

    ListView.onReused: {
        if (controller) {
            highlightText = controller.currentHighlightText()
            mode = controller.currentMode()
        }
    }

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
        dividerColor: Theme.primary
    }
    contentItem: SearchItemTexts {
        heading: row.heading
        arabicLine: row.arabicLine
        translation: row.translation
        arabicFamily: row.controller ? row.controller.arabicFamily : ""
        persianFamily: row.controller ? row.controller.persianFamily : ""
        arabicMarks: row.arabicMarks
        translationMarks: row.translationMarks
    }
}
