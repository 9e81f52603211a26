import QtQuick
import Noravel

// The smaller cartouche: the small button text, tighter padding.
MyMediumTextButton {
    horizontalPadding: 24
    verticalPadding: 8
    titleFont: Theme.smallButton
}
