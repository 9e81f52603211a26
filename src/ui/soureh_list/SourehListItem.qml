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

    background: Rectangle {
        color: row.ListView.isCurrentItem && row.ListView.view.activeFocus ? Qt.rgba(0.31, 0.35, 0.17, 0.10)
             : row.hovered ? Qt.rgba(0.31, 0.35, 0.17, 0.05) : "transparent"
        // The thin divider above every row but the first.
        Rectangle {
            visible: row.index > 0
            anchors.left: parent.left
            anchors.right: parent.right
            height: 1
            color: Theme.separator
        }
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
            Text {
                anchors.centerIn: parent
                text: row.nozol
                font.family: Theme.nabiFamily
                font.pixelSize: 20
                color: Theme.dark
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
                font.family: Theme.nabiFamily
                font.pixelSize: 20
                color: "white"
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
            Text {
                anchors.centerIn: parent
                text: String(row.number)
                font.family: Theme.titleFamily
                font.pixelSize: 24
                color: Theme.dark
            }
        }
    }
    FocusRing { control: row }
}
