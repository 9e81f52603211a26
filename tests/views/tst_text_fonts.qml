import QtQuick
import QtQuick.Controls
import QtTest
import Noravel
import NoravelTest

// Every text of the splash, home and about screens and of the shared controls is drawn in
// the family its screen names, or in the theme's default family; never in a system font.
Item {
    id: scene
    width: 1000
    height: 700

    Component {
        id: splashComponent
        SplashScreen { anchors.fill: parent; handOverMs: 1000000 }
    }
    Component {
        id: homeComponent
        HomeScreen { anchors.fill: parent }
    }
    Component {
        id: screensComponent
        StackView {
            anchors.fill: parent
            initialItem: Item {}
        }
    }
    Component { id: searchComponent; SearchInQuran {} }
    Component { id: bookmarksComponent; BookmarkScreen {} }
    Component { id: recentsComponent; RecentAyeScreen {} }
    Component { id: settingsComponent; SettingScreen {} }
    Component {
        id: controlsComponent
        Column {
            MediumButton { width: 300; height: 70; title: "\u200Fفهرست سوره ها" }
            SmallButton { title: "\u200Fتنظیمات"; image: Assets.setting }
            MyMediumTextButton { title: "\u200Fذخیره تنظیمات" }
            MySmallTextButton { title: "\u200Fذخیره" }
            SettingHeader { title: "\u200Fانتخاب قاری" }
            Item {
                width: 400
                height: 80
                SnackBarHost {}
            }
        }
    }

    TestCase {
        name: "TextFonts"
        when: windowShown

        readonly property var productFamilies: ["Nabi", "QuranTaha", "Vazir", "IranSansMobile", "IranSans", "MrtPoster"]
        readonly property string sample: "\u200Fآزمایش Test ۱۲۳"

        function plain(family) { return family.replace(/ \[.*\]$/, "") }

        // Checks each text under `root` and returns how many there were.
        function checkTexts(root, named) {
            const items = FontCheck.textItems(root)
            const shipped = FontCheck.shippedFamilies().map(f => f.toLowerCase())
            for (const item of items) {
                const where = "\"" + item.text + "\" (" + item.font.family + ")"
                verify(productFamilies.indexOf(item.font.family) >= 0, where + " has no family of the program")
                compare(plain(FontCheck.matchedFamily(item)), FontCheck.shippedFamily(item.font.family), where)
                for (const family of FontCheck.drawnFamilies(item, sample))
                    verify(shipped.indexOf(plain(family).toLowerCase()) >= 0, where + " is drawn in " + family)
                if (named[item.text] !== undefined)
                    compare(item.font.family, named[item.text], where)
            }
            for (const text in named)
                verify(items.some(i => i.text === text), "no text \"" + text + "\"")
            return items.length
        }

        function test_splash() {
            const splash = createTemporaryObject(splashComponent, scene)
            waitForRendering(splash)
            const named = {}
            named["\u200FNoravel قرآن"] = Theme.titleFamily
            named["Darvelin"] = Theme.titleFamily
            named["\u200Fنسخه آزمایشی"] = Theme.defaultFamily
            compare(checkTexts(splash, named), 3)
        }

        function test_home() {
            const home = createTemporaryObject(homeComponent, scene)
            waitForRendering(home)
            const named = {}
            named["\u200FNoravel قرآن کریم"] = Theme.titleFamily
            named["\u200Fپشتیبانی"] = Theme.defaultFamily
            named["\u200Fفهرست سوره ها"] = Theme.titleFamily
            named["\u200Fدرباره کتاب"] = Theme.titleFamily
            verify(checkTexts(home, named) >= 9)
        }

        function test_aboutDialogs_data() {
            return [ { tag: "about us", book: false }, { tag: "about the book", book: true } ]
        }
        function test_aboutDialogs(data) {
            const home = createTemporaryObject(homeComponent, scene)
            const dialog = data.book ? home.showAboutBookDialog() : home.showAboutUsDialog()
            tryVerify(() => dialog.opened)
            const named = {}
            named["\u200Fپیام در پیامرسان ها:"] = "IranSansMobile"
            verify(checkTexts(dialog.contentItem, named) >= 3)
        }

        function test_sharedControls() {
            const controls = createTemporaryObject(controlsComponent, scene)
            waitForRendering(controls)
            const named = {}
            named["\u200Fفهرست سوره ها"] = Theme.titleFamily
            named["\u200Fتنظیمات"] = Theme.titleFamily
            named["\u200Fذخیره تنظیمات"] = Theme.titleFamily
            named["\u200Fذخیره"] = Theme.defaultFamily
            named["\u200Fانتخاب قاری"] = Theme.defaultFamily
            named[""] = Theme.defaultFamily // the snack bar before its first message
            compare(checkTexts(controls, named), 6)
        }

        // The screens of finding and keeping ayahs, with rows in them (and a highlight).
        function test_findingScreens() {
            TestHooks.bookmark(2, 255)
            TestHooks.addRecent(2, 255)
            const stack = createTemporaryObject(screensComponent, scene)
            const search = stack.push(searchComponent, {}, StackView.Immediate)
            tryCompare(search.controller, "status", ScreenStatus.Ready, 15000)
            search.field.text = "الله"
            search.controller.submit()
            tryVerify(() => search.controller.status === ScreenStatus.Ready && findChild(search, "resultList").itemAtIndex(0) !== null, 15000)
            waitForRendering(search)
            const named = {}
            named["\u200Fجستجو در قرآن"] = Theme.defaultFamily
            named["\u200Fسوره الفاتحه - آیه ١"] = Theme.defaultFamily
            verify(checkTexts(search, named) >= 10)

            for (const component of [bookmarksComponent, recentsComponent]) {
                const screen = stack.push(component, {}, StackView.Immediate)
                tryCompare(screen.controller, "status", ScreenStatus.Ready, 10000)
                waitForRendering(screen)
                const rowTexts = {}
                rowTexts["\u200Fسوره البقره - آیه ٢٥٥"] = Theme.defaultFamily
                verify(checkTexts(screen, rowTexts) >= 4)
            }
            const settings = stack.push(settingsComponent, {}, StackView.Immediate)
            waitForRendering(settings)
            const settingTexts = {}
            settingTexts["\u200Fتنظیمات"] = Theme.titleFamily
            // A reciter of the built-in table: listed whatever the hosts and the stored reciter.
            settingTexts["\u200Fمشاری راشد العفاسی"] = Theme.defaultFamily
            verify(checkTexts(settings, settingTexts) >= 12)
            TestHooks.clearBookmarks()
            TestHooks.clearRecents()
        }
    }
}
