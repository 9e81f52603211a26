pragma ComponentBehavior: Bound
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

    // The splash is made from a component, so the navigator destroys it once the home screen
    // has replaced it: its pictures are not kept for the whole session.
    StackView {
        id: topNavigator
        objectName: "topNavigator"
        anchors.fill: parent
        initialItem: splashPage
    }
    Component {
        id: splashPage
        SplashScreen {
            onReadyToHandOver: app.handOver()
        }
    }

    // The home screen is compiled on the type loader's thread from the splash's first frame
    // on, then made between the splash's frames, hidden, so that the hand-over only shows it.
    // Both happen in this context, which outlives the splash.
    property Component homeComponent: null
    property var homeIncubator: null
    Connections {
        target: app.homeComponent ? null : app
        function onFrameSwapped() {
            app.homeComponent = Qt.createComponent(Qt.resolvedUrl("HomeScreen.qml"), Component.Asynchronous)
            if (app.homeComponent.status === Component.Ready)
                app.makeHome()
        }
    }
    Connections {
        target: app.homeComponent
        function onStatusChanged() {
            if (app.homeComponent.status === Component.Ready)
                app.makeHome()
        }
    }
    function makeHome() {
        if (homeIncubator)
            return
        homeIncubator = homeComponent.incubateObject(app.contentItem, { visible: false }, Qt.Asynchronous)
    }
    // What the navigator shows in the splash's place: the home screen made ahead, finished now
    // if it is still being made; otherwise its file, which the navigator makes at once.
    function handOver() {
        topNavigator.replace(takeHome())
    }
    function takeHome(): var {
        if (homeIncubator && homeIncubator.status === Component.Loading)
            homeIncubator.forceCompletion()
        if (homeIncubator && homeIncubator.status === Component.Ready)
            return homeIncubator.object
        return Qt.resolvedUrl("HomeScreen.qml")
    }

    SnackBarHost {}
}
