import QtQuick
import QtQuick.Controls
import Noravel

// One bookmark: its texts, the remove button and a divider. The row can be swiped away to
// either side (a mouse drag on the desktop), which removes it too. A click (or Enter) opens
// the reader; press and hold copies the ayah and its translation.
SwipeDelegate {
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
    signal deleteRequested()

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
    Keys.onDeletePressed: deleteRequested()
    swipe.onCompleted: deleteRequested()
    swipe.left: revealed
    swipe.right: revealed

    Component {
        id: revealed
        Rectangle {
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            color: Theme.bar
        }
    }

    background: RowBackground {
        control: row
        current: row.ListView.isCurrentItem && row.ListView.view.activeFocus
        baseColor: Theme.page
    }
    contentItem: SavedAyeTexts {
        heading: row.heading
        time: row.time
        arabicLine: row.arabicLine
        translation: row.translation
        arabicFamily: row.arabicFamily
        persianFamily: row.persianFamily
        removable: true
        onRemoveRequested: row.deleteRequested()
    }
}
