/*
 * Checks that font keys map to the right family names and that those names lead to the fonts
 * shipped with the application. initTestCase registers the assets and then the fonts in them. The
 * tests that use QFontInfo depend on this, because it reports the font that Qt really picked from
 * the registered and installed ones.
 */
#include "support/test_support.h"
#include "utils/app_fonts.h"
#include "utils/font_family.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>

class TestFontFamily : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this once before the other slots and skips them if it fails, so no later test
    // runs with fonts missing.
    void initTestCase()
    {
        testsupport::registerAssets();
        QCOMPARE(appfonts::registerAppFonts(), QStringList());
    }

    // An empty expected name stands for a thrown FontFamilyError. Keys must match exactly,
    // including case.
    void resolution_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("arabic");  // empty: throws
        QTest::addColumn<QString>("persian"); // empty: throws
        QTest::newRow("nabi") << "nabi"
                              << "Nabi"
                              << "Nabi";
        QTest::newRow("iransans") << "iransans"
                                  << "IranSansMobile"
                                  << "IranSansMobile";
        QTest::newRow("vazir") << "vazir"
                               << "Vazir"
                               << "Vazir";
        // Valid for Arabic text but not for Persian, so the two lookups need separate
        // expectations.
        QTest::newRow("quranTaha") << "quranTaha"
                                   << "QuranTaha"
                                   << "";
        QTest::newRow("case matters") << "Nabi"
                                      << ""
                                      << "";
        QTest::newRow("lower-cased taha") << "qurantaha"
                                          << ""
                                          << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void resolution()
    {
        QFETCH(QString, key);
        QFETCH(QString, arabic);
        QFETCH(QString, persian);
        if (arabic.isEmpty()) {
            try {
                getArabicFontFamily(key);
                // QFAIL returns from the test function, so the catch below cannot swallow it.
                QFAIL("no error for an unknown Arabic key");
            } catch (const FontFamilyError &e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("No Such Arabic FontFamily"));
            }
        } else {
            QCOMPARE(getArabicFontFamily(key), arabic);
        }
        if (persian.isEmpty()) {
            try {
                getPersianFontFamily(key);
                QFAIL("no error for an unknown Persian key");
            } catch (const FontFamilyError &e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("No Such Persian FontFamily"));
            }
        } else {
            QCOMPARE(getPersianFontFamily(key), persian);
        }
    }

    // Every product name must land on the shipped file, not on whatever the system would
    // pick for an unknown family.
    void productNamesResolveToShippedFonts()
    {
        int count = 0;
        const appfonts::FontAlias *aliases = appfonts::aliases(&count);
        // The fixed count keeps the loop from passing on an empty table; it has to change when an
        // alias is added or removed.
        QCOMPARE(count, 6);
        for (int i = 0; i < count; ++i) {
            // QFontInfo gives the matched family, which may differ from the requested product
            // name; upstreamFamily is the name expected here.
            const QFont font(QString::fromLatin1(aliases[i].productName));
            // A copy also installed on the system is told apart by its foundry: "Titr [shfw]".
            const QString family = QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0);
            // Cutting at " [" turns "Titr [shfw]" into "Titr" and leaves a name without a foundry
            // whole.
            QCOMPARE(family, QString::fromLatin1(aliases[i].upstreamFamily));
        }
    }

    void everyResolvedFamilyIsShipped()
    {
        // Arabic lookup is enough: it accepts all four keys, and the three that Persian accepts
        // give the same names there.
        for (const char *key : {"nabi", "iransans", "vazir", "quranTaha"}) {
            // An unknown family makes Qt fall back to a substitute. A key that resolves to the
            // same family as a made-up name is therefore taken as not shipped.
            const QFont font(getArabicFontFamily(QString::fromLatin1(key)));
            QVERIFY2(QFontInfo(font).family()
                         != QFontInfo(QFont(QStringLiteral("NoSuchFamilyAtAll"))).family(),
                     key);
        }
    }
};

// Font matching needs a GUI application, so the guiless main would not do.
QTEST_MAIN(TestFontFamily)
#include "test_font_family.moc"
