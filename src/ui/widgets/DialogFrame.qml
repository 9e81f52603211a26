import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Noravel

// The frame every dialog shares: modal over the whole window, the window behind blurred
// under a dark barrier, one rounded 420-wide panel on the page colour whose content
// scrolls when it does not fit. A click outside (or Escape) closes it without a result.
Popup {
    id: frame
    default property alias content: column.data
    property int panelPadding: 16
    property int contentPadding: 0

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: 420
    padding: panelPadding
    height: Math.min(column.implicitHeight + 2 * (panelPadding + contentPadding),
                     (parent ? parent.height : 640) - 48)

    background: Rectangle {
        radius: 24
        color: Theme.page
    }
    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * frame.contentPadding
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        // A control that takes the keyboard below or above the fold is scrolled into view.
        readonly property Item focused: Window.activeFocusItem
        onFocusedChanged: {
            let inside = focused
            while (inside && inside !== column)
                inside = inside.parent
            if (!inside)
                return
            const top = focused.mapToItem(column, 0, 0).y + column.y - 8
            const bottom = top + focused.height + 16
            if (top < contentY)
                contentY = Math.max(0, top)
            else if (bottom > contentY + height)
                contentY = Math.min(contentHeight - height, bottom - height)
        }
        Column {
            id: column
            x: frame.contentPadding
            y: frame.contentPadding
            width: scroller.width - 2 * frame.contentPadding
        }
    }

    Overlay.modal: Item {
        ShaderEffectSource {
            id: behind
            anchors.fill: parent
            sourceItem: ApplicationWindow.contentItem
            live: false
            visible: false
        }
        GaussianBlur {
            anchors.fill: parent
            source: behind
            deviation: 2.5
            radius: 8
            samples: 17
            visible: GraphicsInfo.api !== GraphicsInfo.Software
        }
        Rectangle {
            anchors.fill: parent
            color: Theme.barrier
        }
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }
}
