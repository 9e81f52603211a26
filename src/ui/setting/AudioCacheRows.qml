pragma ComponentBehavior: Bound
import QtQuick
import Noravel

// The downloaded audio of each reciter and of the translation, with a control that deletes
// one of them after the user confirms. Sizes are read again when the screen opens and after
// each deletion.
Column {
    id: rows
    required property SettingController controller
    spacing: 8

    SettingHeader {
        anchors.horizontalCenter: parent.horizontalCenter
        title: "\u200Fصوت‌های دانلودشده"
    }
    Repeater {
        model: rows.controller.audioCaches
        Item {
            id: cacheRow
            required property var modelData
            objectName: "audioCache_" + modelData.key
            width: rows.width
            height: 48
            Text {
                objectName: "sizeText"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "\u200F" + cacheRow.modelData.name + ": " + cacheRow.modelData.size
                font: Theme.rowHeading
                color: Theme.ink
            }
            MySmallTextButton {
                objectName: "deleteButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                title: "\u200Fحذف"
                enabled: cacheRow.modelData.bytes > 0
                onTap: confirm.ask(cacheRow.modelData.key, cacheRow.modelData.name)
            }
        }
    }

    DialogFrame {
        id: confirm
        objectName: "deleteAudioDialog"
        property string key
        property string name
        function ask(key: string, name: string) {
            confirm.key = key
            confirm.name = name
            confirm.open()
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: "\u200Fصوت‌های دانلودشده «" + confirm.name + "» حذف شود؟"
            font: Theme.body
            color: Theme.dark
        }
        Item { width: 1; height: 12 }
        MediumButton {
            objectName: "confirmDeleteButton"
            width: parent.width
            height: 65
            title: "\u200Fحذف"
            onTap: {
                confirm.close()
                rows.controller.deleteAudioCache(confirm.key)
            }
        }
        Item { width: 1; height: 8 }
        MediumButton {
            objectName: "cancelDeleteButton"
            width: parent.width
            height: 65
            focus: true
            title: "\u200Fانصراف"
            onTap: confirm.close()
        }
    }
}
