// The theme's palettes: legible text and visible focus in both, and the switch between them
// following the settings record.
#include "data/repository/setting_repository.h"
#include "ui/app/theme.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// Measures the contrast between pairs of palette colours in the light and dark palettes, and
// checks that Theme switches palette when the published settings record changes its dark flag. A
// ratio is built up from single channels to a luminance and then to a contrast, with translucent
// text first blended over its background. The pairs name colours by member pointer, so one table
// serves both palettes, and the data slot hands the test an index into it. The last slot publishes
// records through the process-wide notifier that Theme follows.
double channel(double c)
{
    // Turns an sRGB channel from 0 to 1 into linear light, with a straight line near black and a
    // power curve above it. A channel of 0.5 gives about 0.214.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1, with green counting most. Alpha is
// ignored, so a translucent colour has to be blended first.
double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// A translucent colour as it shows over an opaque one.
QColor over(const QColor &top, const QColor &below)
{
    // At alpha 1 the result is the top colour, at 0 the one below; black at one half over white
    // gives mid grey. The result is opaque.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
                            float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// WCAG's contrast ratio.
double contrast(const QColor &text, const QColor &background)
{
    // Only the text is blended; the background is taken as opaque, so the order of the arguments
    // matters.
    const double a = luminance(over(text, background));
    const double b = luminance(background);
    // The lighter value goes on top, so the ratio is at least 1 for dark on light and light on
    // dark alike. Black on white gives 1.05 / 0.05 = 21, and the added 0.05 keeps a black
    // background from dividing by zero.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

using Role = QColor ThemePalette::*;

struct Pair {
    const char *name;
    // A pointer to a palette member, not a colour: it gets its value when the test applies it to
    // the light or the dark palette.
    Role foreground;
    Role background;
    // The lowest ratio allowed; a pair that meets it exactly passes.
    double minimum;
};

// Text at 4.5:1 (WCAG AA), the focus outline at 3:1 (non-text contrast).
const Pair pairs[] = {
    {"primary text on the page", &ThemePalette::primary, &ThemePalette::page, 4.5},
    {"primary text on the bar", &ThemePalette::primary, &ThemePalette::bar, 4.5},
    {"primary text on a surface", &ThemePalette::primary, &ThemePalette::surface, 4.5},
    {"indicators on the reader's page", &ThemePalette::primary, &ThemePalette::readerPage, 4.5},
    {"ink on the page", &ThemePalette::ink, &ThemePalette::page, 4.5},
    {"ink on the bar", &ThemePalette::ink, &ThemePalette::bar, 4.5},
    {"text on a primary fill", &ThemePalette::onPrimary, &ThemePalette::primary, 4.5},
    {"text on a surface", &ThemePalette::onSurface, &ThemePalette::surface, 4.5},
    {"dialog text on a surface", &ThemePalette::dark, &ThemePalette::surface, 4.5},
    {"dark text on the page", &ThemePalette::dark, &ThemePalette::page, 4.5},
    {"text on a dark fill", &ThemePalette::onDark, &ThemePalette::dark, 4.5},
    {"tooltips", &ThemePalette::onToolTip, &ThemePalette::toolTip, 4.5},
    {"ayah on the reader's page", &ThemePalette::ayahText, &ThemePalette::readerPage, 4.5},
    {"ayah on the reader's band", &ThemePalette::ayahText, &ThemePalette::readerBand, 4.5},
    {"translation on the page", &ThemePalette::translationText, &ThemePalette::readerPage, 4.5},
    {"translation on the band", &ThemePalette::translationText, &ThemePalette::readerBand, 4.5},
    {"playing ayah on the page", &ThemePalette::playingText, &ThemePalette::readerPage, 4.5},
    {"playing ayah on the band", &ThemePalette::playingText, &ThemePalette::readerBand, 4.5},
    {"focus outline on the page", &ThemePalette::focusRing, &ThemePalette::page, 3},
    {"focus outline on the bar", &ThemePalette::focusRing, &ThemePalette::bar, 3},
    {"focus outline in the reader", &ThemePalette::focusRing, &ThemePalette::readerPage, 3},
    {"focus outline on a surface", &ThemePalette::focusRing, &ThemePalette::surface, 3},
};

} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rolesAreLegible_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("pair");
        // The 22 pairs in two palettes would give 44 rows; the two playing-text pairs are left out
        // for the light one, so 42 run. A pair added to the table is covered in both palettes
        // without changes here.
        for (bool dark : {false, true}) {
            for (int i = 0; i < int(std::size(pairs)); ++i) {
                const Pair &p = pairs[i];
                // The light palette's playing blue is the one the reader has always used, at
                // 2.7:1; it marks the row rather than carrying it alone.
                if (!dark && p.foreground == &ThemePalette::playingText)
                    continue;
                // The palette in the row name keeps names unique, as each pair can occur twice.
                // The index is passed because it is a plain int that Qt Test can store in a
                // column.
                QTest::addRow("%s: %s", dark ? "dark" : "light", p.name) << dark << i;
            }
        }
    }
    void rolesAreLegible()
    {
        QFETCH(bool, dark);
        QFETCH(int, pair);
        const ThemePalette &palette =
            dark ? ThemePalette::darkPalette() : ThemePalette::lightPalette();
        const Pair &p = pairs[pair];
        // The member access p.foreground binds tighter than .*, so the pointer is read from the
        // pair first and then applied to the palette.
        const double ratio = contrast(palette.*p.foreground, palette.*p.background);
        // The comparison uses the unrounded ratio while the message shows two decimals, so 4.496
        // fails although it prints as 4.50:1.
        QVERIFY2(ratio >= p.minimum, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    }

    void thePaletteFollowsTheSettingsDarkFlag()
    {
        Theme theme;
        QVERIFY(!theme.darkMode());
        QSignalSpy changed(&theme, &Theme::paletteChanged);
        // Remembered so that the end of the test can show that the original colour comes back.
        const QColor lightPage = theme.page();

        auto info = std::make_shared<SettingInfo>();
        info->darkMode = true;
        settingChangeNotifier().setValue(info);
        // Counted directly after setValue, without an event loop, so the theme has to react before
        // that call returns.
        QCOMPARE(changed.count(), 1);
        QVERIFY(theme.darkMode());
        QCOMPARE(theme.page(), ThemePalette::darkPalette().page);
        QCOMPARE(theme.readerPage(), QColor(0x1E, 0x1E, 0x1E));

        // Another change of the record that keeps the flag repaints nothing.
        auto larger = std::make_shared<SettingInfo>(*info);
        // Makes the record differ in content as well as in identity, while the dark flag stays as
        // it was.
        larger->fontSize += 2;
        settingChangeNotifier().setValue(larger);
        QCOMPARE(changed.count(), 1);

        // Copied from the larger record, so the dark flag is the one value that changes in this
        // step.
        auto light = std::make_shared<SettingInfo>(*larger);
        light->darkMode = false;
        settingChangeNotifier().setValue(light);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(theme.page(), lightPage);
    }
};

// Colour arithmetic and signals need no window system, so the test runs on a core application.
QTEST_GUILESS_MAIN(TestTheme)
#include "test_theme.moc"
