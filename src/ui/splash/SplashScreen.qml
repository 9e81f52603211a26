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
        // The backdrop is drawn large for high-density screens; decode only what covers.
        readonly property int side: Math.ceil(Math.max(width, height) * Screen.devicePixelRatio)
        sourceSize.width: side
        sourceSize.height: side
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
            }
            Item { width: 1; height: 24 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u200FNoravel قرآن"
                font.family: Theme.titleFamily
                font.pixelSize: 32
                color: Theme.dark
            }
            Item { width: 1; height: 8 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Darvelin"
                font.family: Theme.titleFamily
                font.pixelSize: 30
                color: Theme.dark
            }
            Item { width: 1; height: 70 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u200Fنسخه آزمایشی"
                font.family: Theme.defaultFamily
                font.bold: true
                font.pixelSize: 16
                color: Theme.primary
            }
        }
    }

    Timer {
        id: handOver
        interval: splash.handOverMs
        onTriggered: {
            // Only while the splash is still the page on screen, and only once.
            if (splash.handedOver || splash.StackView.status !== StackView.Active)
                return
            splash.handedOver = true
            StartupProbe.mark("handover")
            const home = splash.homeComponent && splash.homeComponent.status === Component.Ready
                       ? splash.homeComponent : Qt.resolvedUrl("HomeScreen.qml")
            splash.StackView.view.replace(home)
        }
    }

    // The home screen is compiled in the background while the title shows, so that neither
    // the splash's first frame nor the hand-over waits for it.
    property Component homeComponent: null
    Timer {
        id: preloadHome
        interval: 100
        onTriggered: splash.homeComponent = Qt.createComponent(Qt.resolvedUrl("HomeScreen.qml"), Component.Asynchronous)
    }

    Component.onCompleted: {
        splashFrame.start()
        handOver.start()
        preloadHome.start()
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
