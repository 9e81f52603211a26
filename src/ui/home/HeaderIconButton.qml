pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Noravel

// An icon button of the header bar with its tooltip: Tab reaches it, Return, Enter and Space
// press it, and the tooltip (its accessible name too) shows while the mouse is over it or it
// has the keyboard.
ToolButton {
    id: root
    property string tip
    // The picture's side; the reader's player bar draws its round pictures larger.
    property int iconSize: 24
    signal tap()

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: tip
    Accessible.onPressAction: root.tap()
    onClicked: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()

    background: ControlBackground {
        control: root
        radius: width / 2
        pressedOpacity: 0.18
        hoverOpacity: 0.08
    }
    contentItem: Item {
        AssetImage {
            anchors.centerIn: parent
            width: root.iconSize
            height: root.iconSize
            source: root.icon.source
            tint: Theme.picture
            sourceSize.width: 2 * root.iconSize
            sourceSize.height: 2 * root.iconSize
        }
    }
    // A tooltip of its own rather than the shared attached one: the attached tooltip takes
    // its text when it is asked to show, so a click within the delay left the old text. Made
    // the first time it is due: most buttons never are.
    readonly property bool tipDue: hovered || visualFocus
    property ToolTip tipPopup: null
    onTipDueChanged: {
        if (tipDue && !tipPopup)
            tipPopup = tipComponent.createObject(root) as ToolTip
    }
    Component {
        id: tipComponent
        ToolTip {
            visible: root.tipDue
            delay: 500
            text: "\u200F" + root.tip
            font.family: Theme.defaultFamily
        }
    }
}
