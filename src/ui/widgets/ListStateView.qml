import QtQuick
import QtQuick.Controls
import Noravel

// What a screen shows in place of its content: the activity indicator while loading, a text
// when the list is ready but empty, the error's message with a retry button, or a font key
// that cannot be resolved. Every screen with a list (and the reader) uses it.
Item {
    id: root
    property int status: ScreenStatus.Loading
    property string errorMessage
    property string fontError
    property bool empty: false
    // Shown for a ready, empty list; nothing when empty.
    property string emptyText
    // A screen that keeps its content on show while it loads (the reader being replaced by
    // the next one) turns the indicator off.
    property bool loading: root.status === ScreenStatus.Loading
    signal retry()

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        running: root.loading
        visible: running
        palette.dark: Theme.primary
    }
    Text {
        objectName: "emptyView"
        anchors.centerIn: parent
        visible: root.status === ScreenStatus.Ready && root.empty && root.emptyText.length > 0
        text: "\u200F" + root.emptyText
        font: Theme.message
        color: Theme.primary
    }
    Text {
        objectName: "fontErrorView"
        anchors.centerIn: parent
        visible: root.status === ScreenStatus.Ready && !root.empty && root.fontError.length > 0
        text: "\u200F" + root.fontError
        font: Theme.message
        color: Theme.primary
    }
    Column {
        objectName: "errorView"
        anchors.centerIn: parent
        spacing: 16
        visible: root.status === ScreenStatus.Error
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u200F" + root.errorMessage
            font: Theme.message
            color: Theme.primary
        }
        MediumButton {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150
            height: 60
            title: "\u200Fتلاش مجدد"
            onTap: root.retry()
        }
    }
}
