import QtQuick
import QtQuick.Controls
import Noravel

// The round back control of a page's title bar, with its tooltip.
ToolButton {
    id: root
    property string tip
    width: 44
    height: 44
    focusPolicy: Qt.StrongFocus
    icon.source: Assets.back
    icon.color: Theme.primary
    icon.width: 26
    icon.height: 26
    Accessible.name: tip
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 500
    ToolTip.text: "\u200F" + tip
    background: ControlBackground {
        control: root
        radius: width / 2
    }
}
