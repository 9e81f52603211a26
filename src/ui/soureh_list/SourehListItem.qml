import QtQuick
import QtQuick.Controls
import Noravel

// One surah of the list: the place of revelation on an ornament, the name on the button
// picture, the number on an ornament. The whole row is one button.
AbstractButton {
    id: row
    required property int index
    required property int number
    required property string name
    required property string nozol
    required property sourehRef soureh
    signal activated()

    height: 70 + (index > 0 ? 1 : 0)
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: name
    onClicked: activated()
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()

    // The thin divider above every row but the first; the focus ring is drawn over the
    // pictures, below.
    background: RowBackground {
        control: row
        current: row.ListView.isCurrentItem && row.ListView.view.activeFocus
        dividerOnTop: true
        dividerVisible: row.index > 0
        ring: false
    }

    contentItem: Row {
        spacing: 4
        leftPadding: 4
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 65
            height: 65
            Image {
                anchors.fill: parent
                source: Assets.aye
                sourceSize.width: 130
                sourceSize.height: 130
                fillMode: Image.Stretch
            }
            OrnamentText {
                text: row.nozol
                font: Theme.sourehName
            }
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * 65 - 3 * 4 - 4
            height: 70
            Image {
                anchors.fill: parent
                source: Assets.button
                fillMode: Image.Stretch
            }
            Text {
                anchors.centerIn: parent
                text: row.name
                font: Theme.sourehName
                color: Theme.onPlate
            }
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 65
            height: 65
            Image {
                anchors.fill: parent
                source: Assets.aye
                sourceSize.width: 130
                sourceSize.height: 130
                fillMode: Image.Stretch
            }
            OrnamentText {
                text: String(row.number)
                font: Theme.sourehNumber
            }
        }
    }
    // The ornament's inner circle holds about 38 px: a three-digit number and "مدنی" shrink
    // to it rather than spill over the star.
    component OrnamentText: Text {
        anchors.centerIn: parent
        width: 38
        height: 34
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.Fit
        minimumPixelSize: 11
        color: Theme.onOrnament
    }
    FocusRing {
        control: row
        visible: row.visualFocus || (row.ListView.isCurrentItem && row.ListView.view.activeFocus)
    }
}
