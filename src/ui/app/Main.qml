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

    // Frames go through the window frame layer, once the window is ready to be shown.
    function whenWindowReady(step) {
        if (WindowFrame.ready) {
            step()
            return
        }
        const once = () => {
            if (!WindowFrame.ready)
                return
            WindowFrame.readyChanged.disconnect(once)
            step()
        }
        WindowFrame.readyChanged.connect(once)
    }

    // No title bar, 640 x 640, nothing to resize, maximise, minimise or close.
    function applySplashFrame() {
        whenWindowReady(() => {
            WindowFrame.setTitleBarStyle(WindowFrame.Hidden, false)
            WindowFrame.setSize(640, 640)
            WindowFrame.setResizable(false)
            WindowFrame.setMaximizable(false)
            WindowFrame.setClosable(false)
            WindowFrame.setMinimizable(false)
            WindowFrame.center()
        })
    }

    // The working frame: normal title bar with its buttons, 1280 x 720, at least 740 x 640.
    function applyHomeFrame() {
        whenWindowReady(() => {
            WindowFrame.setTitleBarStyle(WindowFrame.Normal, true)
            WindowFrame.setSize(1280, 720)
            WindowFrame.setMinimumSize(740, 640)
            WindowFrame.setResizable(true)
            WindowFrame.setMaximizable(true)
            WindowFrame.setClosable(true)
            WindowFrame.setMinimizable(true)
            WindowFrame.center()
        })
    }

    function setFullScreen(on) {
        WindowFrame.setFullScreen(on)
    }

    // Start-up benchmark marks; inert unless the build enables the probe.
    property bool homeFramePending: false
    Connections {
        target: StartupProbe.enabled ? app : null
        property bool splashDrawn: false
        function onFrameSwapped() {
            if (!splashDrawn) {
                splashDrawn = true
                StartupProbe.mark("splash_frame")
            } else if (app.homeFramePending) {
                app.homeFramePending = false
                StartupProbe.mark("home_frame")
                probeEnd.start()
            }
        }
    }
    Timer {
        id: probeEnd
        interval: 1000
        onTriggered: {
            StartupProbe.mark("home_settled")
            StartupProbe.finish()
        }
    }

    StackView {
        id: topNavigator
        objectName: "topNavigator"
        anchors.fill: parent
        initialItem: SplashScreen {}
    }

    SnackBarHost {}
}
