import QtQuick
import Noravel

// The download ahead on the surah list, whatever became of its dialog: its progress with a
// cancel while it runs, then its outcome until closed; after a restart, a download left
// unfinished with the offer to go on.
Rectangle {
    id: bar
    objectName: "downloadAheadBar"
    readonly property DownloadAheadController ahead: DownloadAheadController
    readonly property string message: ahead.running ? ahead.progressText
                                                    : ahead.resultText !== "" ? ahead.resultText
                                                                              : ahead.unfinishedText
    // Open the dialog (to go on with an unfinished download).
    signal resume()

    visible: message !== ""
    implicitHeight: visible ? content.implicitHeight + 16 : 0
    color: Theme.bar

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.separator
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(messageText.implicitHeight, buttons.implicitHeight)
            Text {
                id: messageText
                objectName: "aheadMessage"
                anchors.right: parent.right
                anchors.left: buttons.right
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
                text: "\u200F" + bar.message
                font: Theme.body
                color: Theme.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: bar.message
            }
            Row {
                id: buttons
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                MySmallTextButton {
                    objectName: "aheadCancel"
                    visible: bar.ahead.running
                    enabled: !bar.ahead.cancelling
                    title: "\u200Fلغو دانلود"
                    onTap: bar.ahead.cancel()
                }
                MySmallTextButton {
                    objectName: "aheadResume"
                    visible: !bar.ahead.running && bar.ahead.resultText === ""
                    title: "\u200Fادامه"
                    onTap: bar.resume()
                }
                MySmallTextButton {
                    objectName: "aheadDismiss"
                    visible: !bar.ahead.running
                    title: "\u200Fبستن"
                    onTap: bar.ahead.dismissResult()
                }
            }
        }
        AheadProgress {
            width: parent.width
            visible: bar.ahead.running
            value: bar.ahead.progress
        }
    }
}
