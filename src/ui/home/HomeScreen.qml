pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Noravel

// The program's frame after the splash: header bar, the content area with a navigator of
// its own, and the tool panel with the menu.
Item {
    id: home
    objectName: "homeScreen"

    property bool fullScreenFlag: false
    property bool toolPanelFlag: !narrow
    // Below this width the menu leaves the content its room: it folds away and opens over
    // the content, from the header's menu button, as a drawer.
    readonly property bool narrow: width < 1100
    onNarrowChanged: toolPanelFlag = !narrow

    // Screens of the content area and of the top-level navigator, by declared component: the
    // menu and the shortcuts name these ids, so a misspelt screen fails the build's lint.
    Component { id: sourehListPage; SourehListScreen {} }
    Component { id: recentsPage; RecentAyeScreen {} }
    Component { id: searchPage; SearchInQuran {} }
    Component { id: bookmarksPage; BookmarkScreen {} }
    Component { id: settingsPage; SettingScreen {} }

    // Back to the (empty) base page, then the chosen screen, fresh, with the keyboard focus.
    function openInContent(screen: Component): Item {
        if (narrow)
            toolPanelFlag = false
        contentNavigator.pop(null, StackView.Immediate)
        const page = contentNavigator.push(screen)
        contentNavigator.forceActiveFocus()
        return page
    }

    // Ctrl+F: the search field, with its text selected; a fresh search screen unless one is
    // shown already.
    function openSearch(): Item {
        let search = contentNavigator.currentItem as SearchInQuran
        if (!search)
            search = openInContent(searchPage) as SearchInQuran
        search.field.forceActiveFocus()
        search.field.selectAll()
        return search
    }
    Shortcut {
        sequence: "Ctrl+F"
        enabled: home.StackView.status === StackView.Active
        onActivated: home.openSearch()
    }

    // Over the whole window, on the top-level navigator.
    function openSettings(): Item {
        const view = home.StackView.view
        if (!view || view.busy)
            return null
        const page = view.push(settingsPage)
        page.forceActiveFocus()
        return page
    }
    StackView.onActivated: contentNavigator.forceActiveFocus()

    function showAboutUsDialog() { return openDialog("AboutDialog.qml", { aboutBook: false }) }
    function showAboutBookDialog() { return openDialog("AboutDialog.qml", { aboutBook: true }) }
    function showShortcuts() { return openDialog("ShortcutsDialog.qml", {}) }
    // The dialogs (and the types and blur they bring) are loaded at the first request, not
    // with the home screen: named by file, a dialog's type is not loaded with this one.
    function openDialog(file: string, properties: var): var {
        const dialog = Qt.createComponent(Qt.resolvedUrl(file)).createObject(home, properties) as Popup
        dialog.closed.connect(dialog.destroy)
        dialog.open()
        return dialog
    }
    Shortcut {
        sequences: ["F1", "Ctrl+/"]
        onActivated: home.showShortcuts()
    }
    Shortcut {
        sequence: "F11"
        onActivated: home.toggleFullScreen()
    }

    function toggleFullScreen() {
        fullScreenFlag = !fullScreenFlag
        WindowFrame.setFullScreen(fullScreenFlag)
    }

    function toggleToolPanel() {
        toolPanelFlag = !toolPanelFlag
        if (toolPanelFlag) {
            toolPanel.opacity = 0
            panelFade.restart()
            // The drawer over the content takes the keyboard with it.
            if (narrow)
                firstMenuEntry.forceActiveFocus(Qt.TabFocusReason)
        } else {
            panelFade.stop()
        }
    }

    // The screen may be made hidden, ahead of being shown (behind the splash): its window
    // frame and its first content wait until it is first shown.
    property bool shownOnce: false
    Component.onCompleted: whenShown()
    onVisibleChanged: whenShown()
    function whenShown() {
        if (shownOnce || !visible)
            return
        shownOnce = true
        homeFrame.start()
        firstContent.start()
        const win = ApplicationWindow.window
        if (StartupProbe.enabled && win)
            win.homeFramePending = true
    }

    // The working frame: normal title bar with its buttons, 1280 x 720 (or the screen's room),
    // at least 740 x 640.
    WindowFrameRequest {
        id: homeFrame
        onApply: {
            WindowFrame.setTitleBarStyle(WindowFrame.Normal, true)
            // Resizable first, so a small screen's room bounds the size asked for.
            WindowFrame.setMinimumSize(740, 640)
            WindowFrame.setResizable(true)
            WindowFrame.setSize(1280, 720)
            WindowFrame.setMaximizable(true)
            WindowFrame.setClosable(true)
            WindowFrame.setMinimizable(true)
            WindowFrame.center()
        }
    }

    Rectangle {
        id: header
        objectName: "headerBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: Theme.bar
        z: 2

        AbstractButton {
            id: supportButton
            objectName: "supportButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 100 - 16
            height: 36
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.name: "پشتیبانی"
            onClicked: home.showAboutUsDialog()
            Keys.onReturnPressed: home.showAboutUsDialog()
            Keys.onEnterPressed: home.showAboutUsDialog()
            background: Rectangle {
                radius: 32
                color: supportButton.hovered ? Theme.hoverFill : "transparent"
                border.color: Theme.primary
                border.width: 1.5
                FocusRing { control: supportButton; radius: height / 2 }
            }
            contentItem: Item {
                Text {
                    anchors.centerIn: parent
                    text: "\u200Fپشتیبانی"
                    font: Theme.headerButton
                    color: Theme.primary
                }
            }
            ToolTip {
                visible: supportButton.hovered || supportButton.visualFocus
                delay: 500
                text: "\u200Fپشتیبانی"
                font.family: Theme.defaultFamily
            }
        }
        Text {
            objectName: "homeTitle"
            anchors.left: parent.left
            anchors.leftMargin: 100 + 16
            anchors.verticalCenter: parent.verticalCenter
            text: "\u200FNoravel قرآن کریم"
            font: Theme.appTitle
            color: Theme.dark
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            HeaderIconButton {
                objectName: "fullScreenButton"
                icon.source: home.fullScreenFlag ? Assets.fullscreenExit : Assets.fullscreen
                tip: home.fullScreenFlag ? "خروج از حالت تمام صفحه" : "حالت تمام صفحه"
                onTap: home.toggleFullScreen()
            }
            HeaderIconButton {
                objectName: "toolPanelButton"
                icon.source: Assets.menu
                tip: home.toolPanelFlag ? "بستن نوار امکانات" : "نمایش نوار امکانات"
                onTap: home.toggleToolPanel()
            }
        }
    }
    // The header's shadow on the content below it.
    Rectangle {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 6
        z: 1
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.headerShadow }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        StackView {
            id: contentNavigator
            objectName: "contentNavigator"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: parent.width - (home.toolPanelFlag && !home.narrow ? toolPanel.width : 0)
            clip: true
            focus: true
            initialItem: Item { objectName: "contentBase" }
        }

        Timer {
            id: firstContent
            // The content area opens on the surah list once its base page is in place.
            interval: 10
            onTriggered: home.openInContent(sourehListPage)
        }

        // The content behind the open drawer is dimmed; a click there or Escape closes it.
        Rectangle {
            objectName: "drawerBarrier"
            anchors.fill: parent
            visible: home.narrow && home.toolPanelFlag
            color: Theme.barrier
            MouseArea {
                anchors.fill: parent
                onClicked: home.toolPanelFlag = false
            }
        }
        Shortcut {
            sequence: "Escape"
            enabled: home.narrow && home.toolPanelFlag
            onActivated: home.toolPanelFlag = false
        }

        // The panel's soft shadow (black at 20 %, 10 wide) on the content beside it.
        Rectangle {
            anchors.right: toolPanel.left
            anchors.top: toolPanel.top
            anchors.bottom: toolPanel.bottom
            anchors.rightMargin: -4
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            width: 14
            visible: toolPanel.visible
            opacity: toolPanel.opacity
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Theme.panelShadow }
            }
        }

        Item {
            id: toolPanel
            objectName: "toolPanel"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: 300
            // Hidden, it takes no space but keeps its state (scroll position included).
            visible: home.toolPanelFlag

            NumberAnimation {
                id: panelFade
                target: toolPanel
                property: "opacity"
                from: 0
                to: 1
                duration: 500
            }

            Rectangle {
                anchors.fill: parent
                radius: 16
                color: Theme.bar
            }
            Rectangle {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: 16
                color: Theme.bar
            }

            Flickable {
                id: panelScroll
                objectName: "toolPanelScroll"
                anchors.fill: parent
                contentWidth: width
                contentHeight: panelColumn.implicitHeight + 24
                boundsBehavior: Flickable.DragAndOvershootBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: panelColumn
                    width: panelScroll.width

                    Item {
                        width: parent.width
                        height: emblem.height + 48
                        AssetImage {
                            id: emblem
                            anchors.centerIn: parent
                            source: Assets.quran
                            width: 150
                            height: width * aspect
                            // Decoded at the size it is drawn, not the file's 540 px.
                            sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                        }
                    }
                    MenuEntry {
                        id: firstMenuEntry
                        objectName: "menu_sourehList"
                        title: "\u200Fفهرست سوره ها"
                        onTap: home.openInContent(sourehListPage)
                    }
                    MenuEntry {
                        objectName: "menu_recents"
                        title: "\u200Fمشاهدات اخیر"
                        onTap: home.openInContent(recentsPage)
                    }
                    MenuEntry {
                        objectName: "menu_search"
                        title: "\u200Fجستجو در قرآن و ترجمه"
                        onTap: home.openInContent(searchPage)
                    }
                    MenuEntry {
                        objectName: "menu_bookmarks"
                        title: "\u200Fنشان شده ها"
                        onTap: home.openInContent(bookmarksPage)
                    }
                    Rectangle {
                        width: parent.width
                        height: 3
                        color: Theme.menuDivider
                    }
                    Item { width: 1; height: 8 }
                    Row {
                        id: smallRow
                        width: parent.width
                        readonly property real gap: (width - web.width - settings.width - about.width) / 4
                        leftPadding: gap
                        spacing: gap
                        SmallButton {
                            id: web
                            objectName: "webSiteButton"
                            title: "\u200Fوب سایت"
                            image: Assets.web
                            onTap: Helpers.openWebUrl(Helpers.webSite)
                        }
                        SmallButton {
                            id: settings
                            objectName: "settingsButton"
                            title: "\u200Fتنظیمات"
                            image: Assets.setting
                            onTap: home.openSettings()
                        }
                        SmallButton {
                            id: about
                            objectName: "aboutBookButton"
                            title: "\u200Fدرباره کتاب"
                            image: Assets.aboutUs
                            onTap: home.showAboutBookDialog()
                        }
                    }
                }
            }
        }
    }

    // An entry of the tool panel's menu.
    component MenuEntry: MediumButton {
        width: parent ? parent.width : 0
        height: 70
    }
}
