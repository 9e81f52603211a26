import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Noravel

// The application root: the theme, the top-level navigator (splash, then home; the
// settings screen and dialogs go over everything) and the application-wide messenger.
ApplicationWindow {
    id: app
    objectName: "applicationRoot"
    title: "Noravel"
    visible: true
    width: 640
    height: 640
    flags: Qt.Window | Qt.FramelessWindowHint
    color: Theme.page
    font.family: Theme.defaultFamily
    locale: Qt.locale("en_US")
    palette.window: Theme.page
    palette.base: Theme.surface
    palette.text: Theme.onSurface
    palette.windowText: Theme.primary
    palette.button: Theme.primary
    palette.buttonText: Theme.onPrimary
    palette.highlight: Theme.primary
    palette.highlightedText: Theme.onPrimary
    palette.placeholderText: Theme.hint
    palette.toolTipBase: "#616161"
    palette.toolTipText: "white"

    // The splash frame cannot be closed; from the home frame on, closing ends the program.
    property bool closable: false
    readonly property bool fullScreen: visibility === Window.FullScreen

    onClosing: (close) => { close.accepted = app.closable }

    function centre() {
        x = Screen.virtualX + Math.max(0, (Screen.width - width) / 2)
        y = Screen.virtualY + Math.max(0, (Screen.height - height) / 2)
    }

    // No title bar, fixed 640 x 640, nothing to resize, maximise, minimise or close.
    function applySplashFrame() {
        closable = false
        flags = Qt.Window | Qt.FramelessWindowHint
        minimumWidth = 640; minimumHeight = 640
        maximumWidth = 640; maximumHeight = 640
        width = 640; height = 640
        centre()
    }

    // The working frame: normal title bar with its buttons, 1280 x 720, at least 740 x 640.
    function applyHomeFrame() {
        flags = Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
              | Qt.WindowMinMaxButtonsHint | Qt.WindowCloseButtonHint
        maximumWidth = 16777215; maximumHeight = 16777215
        minimumWidth = 740; minimumHeight = 640
        width = 1280; height = 720
        closable = true
        centre()
    }

    function setFullScreen(on) {
        visibility = on ? Window.FullScreen : Window.Windowed
    }

    StackView {
        id: topNavigator
        objectName: "topNavigator"
        anchors.fill: parent
        initialItem: SplashScreen {}
    }

    SnackBarHost {}
}
