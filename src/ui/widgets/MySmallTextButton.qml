import QtQuick
import Noravel

// The smaller cartouche: small-body style at 14, tighter padding.
MyMediumTextButton {
    horizontalPadding: 24
    verticalPadding: 8
    titleFont: Qt.font({ family: Theme.defaultFamily, pixelSize: 14 })
}
