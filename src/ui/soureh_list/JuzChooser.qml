import QtQuick
import QtQuick.Controls
import Noravel

// The juz of a download ahead, 1 to 30: minus, the juz, plus. The juz takes the keyboard:
// Up (and Left, the next one in a right-to-left line) goes to the next juz, Down (and
// Right) to the one before, PageUp and PageDown by five, Home and End to the first and the
// last.
Item {
    id: root
    required property DownloadAheadController ahead
    implicitHeight: 48

    function step(by: int) {
        root.ahead.juz = Math.max(1, Math.min(30, root.ahead.juz + by))
    }

    Row {
        anchors.centerIn: parent
        spacing: 16
        IconControl {
            objectName: "previousJuz"
            anchors.verticalCenter: parent.verticalCenter
            source: Assets.decrease
            tint: Theme.tint
            accessibleName: "جزء قبل"
            enabled: root.ahead.juz > 1
            // Its own limit only: the chooser as a whole dims itself for the whole Quran.
            opacity: root.ahead.juz > 1 ? 1 : 0.4
            onTap: root.step(-1)
        }
        AbstractButton {
            id: juzValue
            objectName: "juzValue"
            anchors.verticalCenter: parent.verticalCenter
            width: 120
            height: 44
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.SpinBox
            Accessible.name: root.ahead.juzText
            Keys.onPressed: event => {
                switch (event.key) {
                case Qt.Key_Up:
                case Qt.Key_Left:
                    root.step(1)
                    break
                case Qt.Key_Down:
                case Qt.Key_Right:
                    root.step(-1)
                    break
                case Qt.Key_PageUp:
                    root.step(5)
                    break
                case Qt.Key_PageDown:
                    root.step(-5)
                    break
                case Qt.Key_Home:
                    root.ahead.juz = 1
                    break
                case Qt.Key_End:
                    root.ahead.juz = 30
                    break
                default:
                    return
                }
                event.accepted = true
            }
            background: ControlBackground { control: juzValue }
            contentItem: Text {
                text: "\u200F" + root.ahead.juzText
                font: Theme.bodyStrong
                color: Theme.ink
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        IconControl {
            objectName: "nextJuz"
            anchors.verticalCenter: parent.verticalCenter
            source: Assets.increase
            tint: Theme.tint
            accessibleName: "جزء بعد"
            enabled: root.ahead.juz < 30
            opacity: root.ahead.juz < 30 ? 1 : 0.4
            onTap: root.step(1)
        }
    }
}
