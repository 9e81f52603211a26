import QtQuick
import Noravel

// The about-us and about-the-book dialogs: an ornament, the text, the contact block, the
// three links, an ornament. Build settings provide the addresses and numbers.
DialogFrame {
    id: dialog
    objectName: aboutBook ? "aboutBookDialog" : "aboutUsDialog"
    property bool aboutBook: false

    readonly property string aboutUsText: "Noravel قرآن\nاولین ترجمه تفسیری و پیامرسان برای نوجوانان و جوانان\nراه ارتباط با ما:\nتماس:"
    readonly property string aboutBookText: "گذری بر ویژگی های این ترجمه\n\nNoravel قرآن برنامه‌ای برای خواندن و شنیدن قرآن کریم همراه با ترجمهٔ فارسی آن است. در آن می‌توانید هر یک از صد و چهارده سوره را آیه به آیه بخوانید، در متن عربی و در ترجمه جستجو کنید، به آیه، جزء یا صفحهٔ دلخواه بروید، اندازهٔ متن و قلم را برگزینید، آیه‌ها را نشان کنید و به آیه‌هایی که پیش‌تر دیده‌اید بازگردید.\n\nترجمهٔ فارسی این برنامه، ترجمهٔ استاد محمدمهدی فولادوند است؛ ترجمه‌ای روان و وفادار به متن که توضیح‌های افزوده را در میان قلاب [ ] می‌آورد تا مرز متن و توضیح روشن بماند. متن این ترجمه از پروژهٔ تنزیل گرفته شده است و به‌کارگیری آن تنها برای کارهای غیرتجاری آزاد است.\n\nترجمهٔ آیه‌های ۵۱ سورهٔ مدثر تا ۵ سورهٔ انسان در متنی که به دست ما رسیده، شیوهٔ دیگری دارد: افزوده‌ها در میان کمانک ( ) آمده و بسیاری از جمله‌ها با «!» پایان می‌یابد. این بخش به ترجمهٔ مترجم دیگری می‌ماند، اما منبع ما تنها از یک مترجم نام می‌برد و ما نتوانستیم مترجم این بخش را بشناسیم؛ آن را همان‌گونه که در منبع آمده است آورده‌ایم.\n\nمتن عربی قرآن از پروژهٔ تنزیل (Tanzil) است و با پروانهٔ Creative Commons Attribution 3.0 (CC BY 3.0) بی‌هیچ دگرگونی نمایش داده می‌شود. برای جستجو، نسخه‌ای بی‌اعراب از متن سادهٔ تنزیل ساخته شده است. نشانی تنزیل: https://tanzil.net\n\nمتن عربی و ترجمه از پرونده‌های بستهٔ quran برای LaTeX (ساختهٔ سید محمدجواد رضویان، پروانهٔ LPPL) برداشته شده‌اند که در بسته‌های Debian آمده است.\n\nشمارهٔ جزء، حزب و صفحهٔ هر آیه و آگاهی‌های سوره‌ها (نام، مکی یا مدنی بودن و شمار آیه‌ها) از بستهٔ quran-meta با پروانهٔ MIT گرفته شده است: https://www.npmjs.com/package/quran-meta\n\nقلم‌های برنامه: Noto Naskh Arabic و Noto Sans Arabic، Amiri Quran و Vazirmatn، همگی با پروانهٔ SIL Open Font License، و قلم Titr از FarsiWeb با پروانهٔ GNU GPL.\n\nدر این نسخه، ترجمه پانویس ندارد. صوت عربی و فارسی هر آیه در نخستین پخش از کارساز صوت بارگیری و در رایانهٔ شما نگه داشته می‌شود تا بار دیگر بی‌نیاز از اینترنت شنیده شود.\n\nاز پدیدآورندگان پروژهٔ تنزیل که متن قرآن و ترجمه‌ها را با دقت فراهم کرده‌اند، از ناشران ترجمهٔ فولادوند، از سازندگان quran-meta و از طراحان قلم‌هایی که در این برنامه به کار رفته‌اند سپاسگزاریم.\n\nنقد و پیشنهاد شما ما را در بهتر کردن این برنامه یاری می‌کند؛ دیدگاه‌های خود را از راه وب‌سایت برنامه برای ما بفرستید.\n\nبا سپاس،\nگروه سازندهٔ Noravel\n\nNoravel قرآن\nقرآن کریم با ترجمهٔ فارسی، برای خواندن و شنیدن\nراه ارتباط با ما:\nتماس:"

    panelPadding: aboutBook ? 16 : 32
    contentPadding: aboutBook ? 16 : 0

    // Each line is its own right-to-left paragraph, even when it starts with a Latin word.
    function rtlLines(text) {
        return text.split("\n").map(line => line.length ? "\u200F" + line : line).join("\n")
    }
    readonly property var phones: Helpers.phones

    component BodyText: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.WordWrap
        font: Theme.prose
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.prose.pixelSize * 1.75
        color: Theme.dark
    }
    component Ornament: AssetImage {
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        source: Assets.borderSign
        height: 32
        width: height / aspect
    }
    component LinkLogo: Image {
        property string address
        width: 48
        height: 48
        fillMode: Image.PreserveAspectFit
        sourceSize.width: 96
        sourceSize.height: 96
        smooth: true
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: Helpers.openWebUrl(parent.address)
        }
    }

    Ornament {}
    Item { width: 1; height: 12 }
    BodyText {
        objectName: "aboutMainText"
        text: dialog.rtlLines(dialog.aboutBook ? dialog.aboutBookText : dialog.aboutUsText)
        horizontalAlignment: Text.AlignRight
    }
    BodyText {
        objectName: "aboutPhones"
        text: ["", ...dialog.phones, ""].join("\n")
        horizontalAlignment: Text.AlignLeft
    }
    BodyText {
        text: "\u200Fپیام در پیامرسان ها:"
        horizontalAlignment: Text.AlignRight
    }
    BodyText {
        text: Helpers.phone1
        visible: text.length > 0
        horizontalAlignment: Text.AlignLeft
    }
    Item { width: 1; height: 32 }
    Item {
        width: parent.width
        height: 48
        readonly property real gap: (width - 3 * 48) / 4
        LinkLogo { x: parent.gap; source: Assets.telegramLogo; address: Helpers.channel }
        LinkLogo { x: 2 * parent.gap + 48; source: Assets.instagramLogo; address: Helpers.profile }
        LinkLogo { x: 3 * parent.gap + 96; source: Assets.siteLogo; address: Helpers.webSite }
    }
    Item { width: 1; height: 16 }
    Ornament {}
}
