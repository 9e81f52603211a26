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
    palette.window: Theme.page
    palette.base: Theme.surface
    palette.text: Theme.onSurface
    palette.windowText: Theme.primary
    palette.button: Theme.primary
    palette.buttonText: Theme.onPrimary
    palette.highlight: Theme.primary
    palette.highlightedText: Theme.onPrimary
    palette.placeholderText: Theme.hint
    palette.toolTipBase: Theme.toolTip
    palette.toolTipText: Theme.onToolTip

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
