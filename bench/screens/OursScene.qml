import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Noravel

// The program's window as it stands once the splash has handed over: the application root's
// look (src/ui/app/Main.qml) over the home screen, which opens on the surah list. The bench
// drives it from outside, as a user would, and reads it by object names.
ApplicationWindow {
    id: app
    width: 1280
    height: 720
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
    // Set by the home screen in a build with the start-up probe (bench/startup.sh); unused.
    property bool homeFramePending: false

    StackView {
        id: topNavigator
        objectName: "topNavigator"
        anchors.fill: parent
        initialItem: HomeScreen {}
    }

    SnackBarHost {}

    // Opens a reader the way the surah list does, at an ayah (a screen that lists ayahs
    // opens it so), on the navigator the surah list is on.
    property var readerView
    property sourehRef target
    ReaderOpener {
        id: opener
        view: app.readerView
    }
    function openTarget(aye: int) {
        opener.open(app.target, aye)
    }
}
