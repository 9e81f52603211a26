import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Noravel

// The title for three seconds, fading in, then the home screen in its place.
Item {
    id: splash
    objectName: "splashScreen"
    property int handOverMs: 3000
    property bool handedOver: false

    AssetImage {
        anchors.fill: parent
        source: Assets.splashBack
        fillMode: Image.PreserveAspectCrop
        tint: Theme.page
        blendMode: "multiply"
        // The backdrop is drawn large for high-density screens; decode only what covers the
        // splash frame (640 x 640, asked for below). A size that followed the item's would
        // decode it again at every step of the first layout, all before the first frame.
        readonly property int side: Math.ceil(640 * Screen.devicePixelRatio)
        sourceSize.width: side
        sourceSize.height: side
        mipmap: false
        cache: false
    }

    AnimateOnBuildWidget {
        id: fadeIn
        anchors.centerIn: parent
        duration: 3000
        width: column.implicitWidth
        height: column.implicitHeight
        Column {
            id: column
            AssetImage {
                anchors.horizontalCenter: parent.horizontalCenter
                source: Assets.quran
                width: 270
                height: width * aspect
                tint: Theme.dark
                // Still transparent when the first frame is drawn: decoded off that path, at
                // the size it is drawn, not the file's 540 px.
                asynchronous: true
                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                cache: false
            }
            Item { width: 1; height: 24 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u200FNoravel قرآن"
                font: Theme.splashTitle
                color: Theme.dark
            }
            Item { width: 1; height: 8 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Darvelin"
                font: Theme.splashSubtitle
                color: Theme.dark
            }
            Item { width: 1; height: 70 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u200Fنسخه آزمایشی"
                font: Theme.splashNote
                color: Theme.primary
            }
        }
    }

    Timer {
        id: handOver
        interval: splash.handOverMs
        onTriggered: {
            splash.handOverDue = true
            splash.tryHandOver()
        }
    }
    // Start-up may still be checking the audio engine in the background; the home screen
    // waits until that has succeeded.
    property bool handOverDue: false
    Connections {
        target: StartupGate
        function onOpenChanged() { splash.tryHandOver() }
    }
    // The application root puts the home screen in the splash's place.
    signal readyToHandOver()
    function tryHandOver() {
        // Only while the splash is still the page on screen, and only once.
        if (!handOverDue || !StartupGate.open || splash.handedOver
                || splash.StackView.status !== StackView.Active)
            return
        splash.handedOver = true
        StartupProbe.mark("handover")
        splash.readyToHandOver()
    }

    Component.onCompleted: {
        splashFrame.start()
        handOver.start()
    }

    // No title bar, 640 x 640, nothing to resize, maximise, minimise or close.
    WindowFrameRequest {
        id: splashFrame
        onApply: {
            WindowFrame.setTitleBarStyle(WindowFrame.Hidden, false)
            WindowFrame.setSize(640, 640)
            WindowFrame.setResizable(false)
            WindowFrame.setMaximizable(false)
            WindowFrame.setClosable(false)
            WindowFrame.setMinimizable(false)
            WindowFrame.center()
        }
    }
}
