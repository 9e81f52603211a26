import QtQuick
import Noravel

// One option of a short list of values: its label at the right, then more, the value and
// less. Each button takes the keyboard (Enter or Space steps); Up and Down step from either.
// The value stays at the ends of the list. The owner holds the value: a step only asks for
// the next one (moved), so the owner may also change it for reasons of its own.
Item {
    id: root
    property string label
    // The values in order, the value and how it is shown.
    property var values: []
    property var value
    property string shownText: String(value)
    readonly property int index: values.indexOf(value)
    // A line under the value.
    property string note
    // The more button takes the keyboard when the dialog opens.
    property bool focusMore: false
    signal moved(var value)

    implicitWidth: row.implicitWidth
    implicitHeight: 48

    function step(by: int) {
        const next = Math.max(0, Math.min(root.values.length - 1, root.index + by))
        if (root.index < 0 && root.values.length > 0)
            root.moved(root.values[0])
        else if (next !== root.index)
            root.moved(root.values[next])
    }
    function stepKey(event) {
        if (event.key === Qt.Key_Up)
            root.step(1)
        else if (event.key === Qt.Key_Down)
            root.step(-1)
        else
            return
        event.accepted = true
    }

    Text {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "\u200F" + root.label
        font: Theme.body
        color: Theme.onSurface
    }
    Row {
        id: row
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        IconControl {
            objectName: "less"
            anchors.verticalCenter: parent.verticalCenter
            source: Assets.decrease
            tint: Theme.tint
            pictureWidth: 24
            // Kept enabled at the end, so the keyboard stays on it.
            opacity: root.index === 0 ? 0.4 : 1
            accessibleName: root.label + "، کمتر"
            Accessible.description: valueText.text
            onTap: root.step(-1)
            Keys.onPressed: event => root.stepKey(event)
        }
        Text {
            id: valueText
            objectName: "valueText"
            width: 104
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: "\u200F" + root.shownText + (root.note.length > 0 ? "\n" + root.note : "")
            font: Theme.bodyStrong
            color: Theme.primary
        }
        IconControl {
            objectName: "more"
            focus: root.focusMore
            anchors.verticalCenter: parent.verticalCenter
            source: Assets.increase
            tint: Theme.tint
            pictureWidth: 24
            opacity: root.index === root.values.length - 1 ? 0.4 : 1
            accessibleName: root.label + "، بیشتر"
            Accessible.description: valueText.text
            onTap: root.step(1)
            Keys.onPressed: event => root.stepKey(event)
        }
    }
}
