import QtQuick
import QtQuick.Templates as T
import Noravel

// The background of a flat control: a wash of the primary colour while it is pressed or
// under the mouse, and the focus ring beside the wash, so the ring shows at any wash.
Item {
    id: root
    property T.AbstractButton control
    property real radius: 6
    property real pressedOpacity: 0.16
    property real hoverOpacity: 0.07
    // Where the ring runs: negative outside the control's edge, positive inside.
    property real ringInset: -2

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.primary
        opacity: !root.control ? 0 : root.control.down ? root.pressedOpacity
                                   : root.control.hovered ? root.hoverOpacity : 0
    }
    FocusRing {
        control: root.control
        radius: root.radius
        anchors.margins: root.ringInset
    }
}
