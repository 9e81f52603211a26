/*
 * Builds the two colour palettes and the fixed text styles that QML reads through Theme. Each
 * palette is made once, on first use, and then shared, so Theme keeps only a pointer to the one in
 * use. The constructor fills the fonts, takes the dark flag from the settings notifier and then
 * listens for its changes. A switch moves the pointer and emits a single paletteChanged, which
 * refreshes the colour bindings; the fonts stay constant.
 */
#include "ui/app/theme.h"

#include "data/repository/setting_repository.h"
#include "utils/font_family.h"

namespace {

// Only what a style names is set: the rest resolves as the surrounding font's would.
QFont textStyle(const QString &family, int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamily(family);
    font.setPixelSize(pixelSize);
    // Calling setBold(false) would also count as naming a weight and stop it from being inherited,
    // hence the condition.
    if (bold)
        font.setBold(true);
    return font;
}

// The olive of the row and hover washes, a little off the primary colour.
QColor wash(qreal alpha)
{
    // Channels run from 0 to 1: these are about 79, 89 and 43 of 255, against 80, 88 and 44 in the
    // light primary.
    return QColor::fromRgbF(0.31f, 0.35f, 0.17f, float(alpha));
}

ThemePalette makeLight()
{
    // A role left out would stay an invalid QColor, so a new field needs a value in both
    // makeLight() and makeDark().
    ThemePalette p;
    p.page = QColor(0xF2, 0xEC, 0xE0);
    p.bar = QColor(0xF3, 0xE2, 0xDD);
    p.primary = QColor(0x50, 0x58, 0x2C);
    p.onPrimary = QColor(Qt::white);
    p.surface = QColor(Qt::white);
    p.onSurface = QColor(Qt::black);
    p.dark = QColor(0x4C, 0x4E, 0x30);
    p.onDark = QColor(Qt::white);
    p.tint = QColor(0x86, 0x88, 0x56);
    // The fourth argument is alpha out of 255: 0x42 is 66, about 26% opaque, so the colour blends
    // with what lies under it.
    p.hint = QColor(0, 0, 0, 0x42);
    p.barrier = QColor(0, 0, 0, 0x8A);
    p.separator = QColor(0x50, 0x58, 0x2C, 0x80);
    // A found text's background in search results.
    p.highlight = QColor(0x4B, 0x68, 0x16, 0x55);
    p.ink = QColor(Qt::black);
    p.onPlate = QColor(Qt::white);
    p.rowCurrent = wash(0.10);
    p.rowHover = wash(0.05);
    p.hoverFill = wash(0.08);
    p.menuDivider = wash(0.25);
    // Copied by value, so the alpha set next leaves primary itself opaque; primary must already be
    // assigned here.
    p.toolIcon = p.primary;
    p.toolIcon.setAlphaF(0.9f);
    p.markOff = QColor(0, 0, 0, 0x8A);
    p.headerShadow = QColor(0, 0, 0, 0x30);
    p.panelShadow = QColor(0, 0, 0, 0x33);
    p.toolTip = QColor(0x61, 0x61, 0x61);
    p.onToolTip = QColor(Qt::white);
    // The tint is too faint for an outline on the page (3:1 at least).
    p.focusRing = p.primary;
    p.onOrnament = p.dark;
    // Pictures keep their own colours on a light page.
    p.picture = QColor(Qt::transparent);
    // In this palette the reader's page and band follow the general page and bar, so changing
    // those changes the reader too.
    p.readerPage = p.page;
    p.readerBand = p.bar;
    p.ayahText = QColor(Qt::black);
    p.translationText = p.primary;
    p.playingText = QColor(0x21, 0x96, 0xF3);
    return p;
}

// Every role inverted in tone: a fill that carried light text carries dark text, and text
// drawn on the page is light. The reader keeps its own dark page and band.
ThemePalette makeDark()
{
    ThemePalette p;
    p.page = QColor(0x1E, 0x1E, 0x1E);
    p.bar = QColor(0x2A, 0x2B, 0x24);
    p.primary = QColor(0xC5, 0xCD, 0x8F);
    p.onPrimary = QColor(0x1E, 0x1E, 0x1E);
    p.surface = QColor(0x2A, 0x2A, 0x2A);
    p.onSurface = QColor(0xEC, 0xEB, 0xE4);
    p.dark = QColor(0xD8, 0xDB, 0xB8);
    p.onDark = QColor(0x1E, 0x1E, 0x1E);
    p.tint = QColor(0xA9, 0xB0, 0x72);
    p.hint = QColor(0xFF, 0xFF, 0xFF, 0x70);
    p.barrier = QColor(0, 0, 0, 0xB0);
    p.separator = QColor(0xC5, 0xCD, 0x8F, 0x60);
    p.highlight = QColor(0x8B, 0xC3, 0x4A, 0x60);
    p.ink = QColor(0xEC, 0xEB, 0xE4);
    p.onPlate = QColor(Qt::white);
    // White washes at the light palette's strengths: 0x1A, 0x0D and 0x14 are 26, 13 and 20 of 255,
    // or about 0.10, 0.05 and 0.08.
    p.rowCurrent = QColor(0xFF, 0xFF, 0xFF, 0x1A);
    p.rowHover = QColor(0xFF, 0xFF, 0xFF, 0x0D);
    p.hoverFill = QColor(0xFF, 0xFF, 0xFF, 0x14);
    p.menuDivider = QColor(0xC5, 0xCD, 0x8F, 0x40);
    p.toolIcon = p.primary;
    p.markOff = QColor(0xFF, 0xFF, 0xFF, 0x8A);
    p.headerShadow = QColor(0, 0, 0, 0x60);
    p.panelShadow = QColor(0, 0, 0, 0x66);
    p.toolTip = QColor(0xE0, 0xE0, 0xE0);
    p.onToolTip = QColor(0x1E, 0x1E, 0x1E);
    p.focusRing = p.primary;
    // The light palette's dark colour, not this one's, which would be too pale on the light
    // ornament pictures.
    p.onOrnament = QColor(0x4C, 0x4E, 0x30);
    p.picture = p.primary;
    p.readerPage = QColor(0x1E, 0x1E, 0x1E);
    p.readerBand = QColor(0x28, 0x28, 0x28);
    p.ayahText = QColor(Qt::white);
    p.translationText = QColor(Qt::white);
    p.playingText = QColor(0x8B, 0xC3, 0x4A);
    return p;
}

} // namespace

const ThemePalette &ThemePalette::lightPalette()
{
    // Built on the first call, so it is ready for Theme's member initialisers, and its address
    // never changes, which setDarkMode() relies on.
    static const ThemePalette palette = makeLight();
    return palette;
}

const ThemePalette &ThemePalette::darkPalette()
{
    static const ThemePalette palette = makeDark();
    return palette;
}

// Members initialise in the order the header declares them, so both families must stay declared
// before the fonts that read them.
Theme::Theme(QObject *parent)
    : QObject(parent), defaultFamily(family::iranSans), titleFamily(family::mrtPoster),
      appTitle(textStyle(titleFamily, 22)), splashTitle(textStyle(titleFamily, 32)),
      splashSubtitle(textStyle(titleFamily, 30)), splashNote(textStyle(defaultFamily, 16, true)),
      headerButton(textStyle(defaultFamily, 15, true)), message(textStyle(titleFamily, 24)),
      plateButton(textStyle(titleFamily, 20)), pictureButton(textStyle(titleFamily, 18)),
      smallButton(textStyle(defaultFamily, 14)), body(textStyle(defaultFamily, 18)),
      bodyStrong(textStyle(defaultFamily, 18, true)), rowHeading(textStyle(defaultFamily, 16)),
      note(textStyle(defaultFamily, 15)), caption(textStyle(defaultFamily, 14)),
      indicator(textStyle(defaultFamily, 20)), sourehName(textStyle(family::nabi, 20)),
      sourehNumber(textStyle(titleFamily, 24)), readerTitle(textStyle(family::quranTaha, 22, true)),
      prose(textStyle(family::iranSansMobile, 18)), ayahFallback(textStyle(family::nabi, 18)),
      translationFallback(textStyle(family::iranSansMobile, 18))
{
    const SettingChangeNotifier &settings = settingChangeNotifier();
    // The pointer starts at the light palette, so this emits only if the settings say dark.
    setDarkMode(settings.darkMode());
    // Passing this as context drops the connection when the Theme is destroyed, so the lambda
    // cannot run on a dead object.
    connect(&settings, &SettingChangeNotifier::darkModeChanged, this,
            [this] { setDarkMode(settingChangeNotifier().darkMode()); });
}

void Theme::setDarkMode(bool dark)
{
    const ThemePalette *palette =
        dark ? &ThemePalette::darkPalette() : &ThemePalette::lightPalette();
    // Each palette exists once, so comparing addresses is enough to skip a signal when nothing
    // changed.
    if (palette == m_palette)
        return;
    m_palette = palette;
    Q_EMIT paletteChanged();
}
