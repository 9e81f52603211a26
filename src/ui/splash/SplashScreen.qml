import QtQuick
import QtQuick.Controls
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
                font.family: "MrtPoster"
                font.pixelSize: 32
                color: Theme.dark
            }
            Item { width: 1; height: 8 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Darvelin"
                font.family: "MrtPoster"
                font.pixelSize: 30
                color: Theme.dark
            }
            Item { width: 1; height: 70 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u200Fنسخه آزمایشی"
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
            splash.StackView.view.replace(homeScreen)
        }
    }
    Component {
        id: homeScreen
        HomeScreen {}
    }

    Component.onCompleted: {
        const win = ApplicationWindow.window
        if (win && win.applySplashFrame)
            Qt.callLater(win.applySplashFrame)
        handOver.start()
    }
}
