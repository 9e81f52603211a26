// Every text the program draws, in every family it may be drawn in, must come out of the
// font files of the asset bundle whole: no empty box, nothing from a font only this machine
// has, no mark apart from its letter and no letter cut off from its word. (What the chosen
// file lacks is taken from a fallback file: a mark from there is drawn beside its letter
// instead of on it, and a letter from there does not join its neighbours.)
#include "support/test_support.h"
#include "utils/app_fonts.h"
#include "utils/arabic_number.h"
#include "utils/font_family.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtTest>

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <memory>

namespace {

struct Text {
    QString where; // "2:255", "surah 2" or a source file
    QString text;
};
using Corpus = QList<Text>;

constexpr int kPixelSize = 100;

// The files a family draws with: its own first, then the fallbacks it declares.
struct Chain {
    QFont font;
    QList<QRawFont> files;

    int firstSupporting(char32_t c) const
    {
        for (int i = 0; i < files.size(); ++i) {
            if (files[i].supportsCharacter(c))
                return i;
        }
        return -1;
    }
    bool isDeclared(const QString &family) const
    {
        for (const QRawFont &f : files) {
            // A glyph run may give the family lower-cased, and without the foundry that
            // tells the bundled file from a copy installed on the system ("Titr [shfw]").
            if (f.familyName()
                    .section(QStringLiteral(" ["), 0, 0)
                    .compare(family, Qt::CaseInsensitive)
                == 0)
                return true;
        }
        return false;
    }
};

Chain chainFor(const QString &family, int weight)
{
    Chain chain;
    chain.font = QFont(family);
    chain.font.setPixelSize(kPixelSize);
    chain.font.setWeight(QFont::Weight(weight));
    chain.files << QRawFont::fromFont(chain.font, QFontDatabase::Arabic);
    const QStringList substitutes = QFont::substitutes(family);
    for (qsizetype i = 1; i < substitutes.size(); ++i) {
        QFont fallback = chain.font;
        fallback.setFamily(substitutes[i]);
        chain.files << QRawFont::fromFont(fallback, QFontDatabase::Arabic);
    }
    return chain;
}

QString fileName(const QRawFont &f)
{
    return f.familyName() + QLatin1Char(' ') + f.styleName();
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// Joiners, direction marks and the like are dropped by the shaper when a font lacks them.
bool isHidden(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format;
}

bool isMark(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining
           || cat == QChar::Mark_Enclosing;
}

QList<char32_t> codePoints(const QString &s)
{
    const QList<uint> ucs4 = s.toUcs4();
    return QList<char32_t>(ucs4.cbegin(), ucs4.cend());
}

// A letter from another file does not join its neighbours.
bool joins(char32_t c)
{
    return QChar::joiningType(c) != QChar::Joining_None;
}

// A letter with the marks that follow it; only clusters that have marks are returned.
QList<QList<char32_t>> markedClusters(const QList<char32_t> &chars)
{
    QList<QList<char32_t>> clusters;
    QList<char32_t> current;
    for (char32_t c : chars) {
        if (isMark(c) && !current.isEmpty()) {
            current << c;
            continue;
        }
        if (current.size() > 1)
            clusters << current;
        current = {c};
    }
    if (current.size() > 1)
        clusters << current;
    return clusters;
}

QList<QGlyphRun> layOut(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(40 * kPixelSize);
    layout.endLayout();
    return layout.glyphRuns();
}

// QtTest cuts long failure messages short: the faults go to the log, the failure counts them.
QByteArray logFaults(const QString &heading, QStringList lines)
{
    constexpr qsizetype kMost = 60;
    const qsizetype total = lines.size();
    if (total > kMost) {
        lines = lines.mid(0, kMost);
        lines << QStringLiteral("... and %1 more").arg(total - kMost);
    }
    qWarning().noquote() << heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    return QStringLiteral("%1: %2 faults, listed above").arg(heading).arg(total).toUtf8();
}

// String literals of QML, JavaScript and C++ sources (comments skipped).
QString stringLiterals(const QString &source)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = source.size();
    while (i < n) {
        const QChar c = source[i];
        if (c == QLatin1Char('/') && i + 1 < n && source[i + 1] == QLatin1Char('/')) {
            while (i < n && source[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && source[i + 1] == QLatin1Char('*')) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            for (++i; i < n && source[i] != c && source[i] != QLatin1Char('\n'); ++i) {
                if (source[i] == QLatin1Char('\\'))
                    ++i;
                else
                    out += source[i];
            }
            out += QLatin1Char(' ');
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

class TestGlyphCoverage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void everyCharacterHasAGlyphInTheFamilysFiles_data() { addRows(); }
    void everyCharacterHasAGlyphInTheFamilysFiles();
    void textsAreDrawnOnlyFromShippedFilesWithoutBoxes_data() { addRows(); }
    void textsAreDrawnOnlyFromShippedFilesWithoutBoxes();
    void lettersAndTheirMarksComeFromOneFile_data() { addRows(); }
    void lettersAndTheirMarksComeFromOneFile();
    void translationInVazirIsDrawnAsByVazirmatn();

private:
    void addRows();
    void readDatabase();
    void readInterfaceStrings();

    std::map<QString, Corpus> m_corpora;
};

void TestGlyphCoverage::initTestCase()
{
    testsupport::registerAssets();
    QCOMPARE(appfonts::registerAppFonts(), QStringList());
    readDatabase();
    readInterfaceStrings();
}

void TestGlyphCoverage::readDatabase()
{
    QFile asset(QStringLiteral(":/assets/database/quran.db"));
    QVERIFY2(asset.open(QIODevice::ReadOnly), "the asset bundle has no assets/database/quran.db");
    const QByteArray bytes = asset.readAll();
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    auto *image = static_cast<unsigned char *>(sqlite3_malloc64(bytes.size()));
    QVERIFY(image);
    memcpy(image, bytes.constData(), size_t(bytes.size()));
    QCOMPARE(sqlite3_deserialize(raw, "main", image, bytes.size(), bytes.size(),
                                 SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY),
             SQLITE_OK);

    auto text = [](sqlite3_stmt *stmt, int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    };
    sqlite3_stmt *stmt = nullptr;
    QCOMPARE(sqlite3_prepare_v2(raw, "SELECT chapter, verse, Arabic, search, tr FROM Quran", -1,
                                &stmt, nullptr),
             SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const qint64 verse = sqlite3_column_int64(stmt, 1);
        const QString where = QStringLiteral("%1:%2").arg(sqlite3_column_int64(stmt, 0)).arg(verse);
        // Rows end the Arabic line with the ayah number in parentheses.
        const QString number =
            QLatin1Char('(') + ArabicNumber::arabicNumber(verse) + QLatin1Char(')');
        m_corpora[QStringLiteral("ayah")] << Text{where, text(stmt, 2) + number};
        m_corpora[QStringLiteral("search")] << Text{where, text(stmt, 3) + number};
        m_corpora[QStringLiteral("translation")] << Text{where, text(stmt, 4)};
    }
    sqlite3_finalize(stmt);
    QCOMPARE(m_corpora[QStringLiteral("ayah")].size(), 6236);

    QCOMPARE(
        sqlite3_prepare_v2(raw, "SELECT Id, Name, Nozol FROM ChapterProperty", -1, &stmt, nullptr),
        SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString where = QStringLiteral("surah %1").arg(sqlite3_column_int64(stmt, 0));
        // The reader's title puts "سورة " before the name.
        m_corpora[QStringLiteral("surah title")]
            << Text{where, QStringLiteral("سورة ") + text(stmt, 1)};
        // The surah list shows the name and the place of revelation.
        m_corpora[QStringLiteral("surah list")] << Text{where, text(stmt, 1)};
        m_corpora[QStringLiteral("surah list")] << Text{where, text(stmt, 2)};
    }
    sqlite3_finalize(stmt);
    QCOMPARE(m_corpora[QStringLiteral("surah title")].size(), 114);
}

void TestGlyphCoverage::readInterfaceStrings()
{
    Corpus &ui = m_corpora[QStringLiteral("interface")];
    QDirIterator it(QStringLiteral(NORAVEL_SOURCE_DIR),
                    {QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.cpp"),
                     QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString literals = stringLiterals(QString::fromUtf8(file.readAll()));
        if (literals.contains(QRegularExpression(QStringLiteral("[^\\x{0}-\\x{7f}]"))))
            ui << Text{path.mid(qsizetype(sizeof(NORAVEL_SOURCE_DIR))), literals};
    }
    QVERIFY2(ui.size() > 3, "no Persian strings found in the sources");
    // Numbers the views build at run time, and any Latin text.
    QString generated;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        generated += QChar(c);
    for (char16_t c = 0x0660; c <= 0x0669; ++c)
        generated += QChar(c);
    for (char16_t c = 0x06F0; c <= 0x06F9; ++c)
        generated += QChar(c);
    ui << Text{QStringLiteral("digits and Latin"), generated};
}

// Which texts are drawn in which families, at the weights they are drawn in (a playing row
// is semi-bold, titles are bold).
void TestGlyphCoverage::addRows()
{
    QTest::addColumn<QString>("corpus");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    auto add = [](const QString &corpus, const QString &family, QList<int> weights) {
        for (int w : weights)
            QTest::addRow("%s in %s %d", qPrintable(corpus), qPrintable(family), w)
                << corpus << family << w;
    };
    for (const char *key : {"nabi", "quranTaha", "vazir", "iransans"}) {
        const QString family = getArabicFontFamily(QString::fromLatin1(key));
        add(QStringLiteral("ayah"), family, {QFont::Normal, QFont::DemiBold});
        add(QStringLiteral("search"), family, {QFont::Normal, QFont::DemiBold});
    }
    for (const char *key : {"nabi", "vazir", "iransans"})
        add(QStringLiteral("translation"), getPersianFontFamily(QString::fromLatin1(key)),
            {QFont::Normal, QFont::DemiBold});
    add(QStringLiteral("surah title"), QStringLiteral("QuranTaha"), {QFont::Bold});
    add(QStringLiteral("surah list"), QStringLiteral("Nabi"), {QFont::Normal});
    for (const char *family : {"IranSans", "IranSansMobile", "MrtPoster"})
        add(QStringLiteral("interface"), QString::fromLatin1(family), {QFont::Normal, QFont::Bold});
}

void TestGlyphCoverage::everyCharacterHasAGlyphInTheFamilysFiles()
{
    QFETCH(QString, corpus);
    QFETCH(QString, family);
    QFETCH(int, weight);
    const Chain chain = chainFor(family, weight);

    struct Use {
        int count = 0;
        QString firstWhere;
        bool withMarks = false; // a mark or a letter carrying one
    };
    std::map<char32_t, Use> uses;
    for (const Text &t : m_corpora.at(corpus)) {
        const QList<char32_t> chars = codePoints(t.text);
        for (char32_t c : chars) {
            Use &u = uses[c];
            if (u.count++ == 0)
                u.firstWhere = t.where;
        }
        for (const QList<char32_t> &cluster : markedClusters(chars)) {
            for (char32_t c : cluster)
                uses[c].withMarks = true;
        }
    }

    QStringList missing;
    for (const auto &[c, use] : uses) {
        if (isHidden(c) || c == U'\n')
            continue;
        const int file = chain.firstSupporting(c);
        QString fault;
        if (file < 0)
            fault = QStringLiteral("in none of its files");
        else if ((use.withMarks || joins(c)) && file > 0)
            fault = QStringLiteral(
                        "not in %1 (only in %2, where it would stand apart from its neighbours)")
                        .arg(fileName(chain.files[0]), fileName(chain.files[file]));
        if (!fault.isEmpty())
            missing << QStringLiteral("%1 x%2 (first %3) %4")
                           .arg(codePoint(c))
                           .arg(use.count)
                           .arg(use.firstWhere, fault);
    }
    if (!missing.isEmpty())
        QFAIL(logFaults(QStringLiteral("%1 (%2) lacks").arg(family, fileName(chain.files[0])),
                        missing)
                  .constData());
}

void TestGlyphCoverage::textsAreDrawnOnlyFromShippedFilesWithoutBoxes()
{
    QFETCH(QString, corpus);
    QFETCH(QString, family);
    QFETCH(int, weight);
    const Chain chain = chainFor(family, weight);
    QFont font = chain.font;
    font.setPixelSize(28);

    struct Fault {
        int count = 0;
        QString firstWhere;
    };
    std::map<QString, Fault> faults; // by what went wrong
    auto note = [&faults](const QString &what, const QString &where) {
        Fault &f = faults[what];
        if (f.count++ == 0)
            f.firstWhere = where;
    };
    for (const Text &t : m_corpora.at(corpus)) {
        for (const QGlyphRun &run : layOut(t.text, font)) {
            if (!chain.isDeclared(run.rawFont().familyName()))
                note(QStringLiteral("drawn partly in %1").arg(fileName(run.rawFont())), t.where);
            if (run.glyphIndexes().contains(0))
                note(QStringLiteral("an empty box in %1").arg(fileName(run.rawFont())), t.where);
        }
    }
    QStringList report;
    for (const auto &[what, fault] : faults)
        report << QStringLiteral("%1: %2 texts (first %3)")
                      .arg(what)
                      .arg(fault.count)
                      .arg(fault.firstWhere);
    if (!report.isEmpty())
        QFAIL(logFaults(family, report).constData());
}

// A mark is put on its letter by the positioning rules of the file that draws both; drawn
// from another file it stands beside the letter. So each letter with its marks, as the
// texts have them, must come out of one file of the family, without empty boxes.
void TestGlyphCoverage::lettersAndTheirMarksComeFromOneFile()
{
    QFETCH(QString, corpus);
    QFETCH(QString, family);
    QFETCH(int, weight);
    const Chain chain = chainFor(family, weight);

    std::map<QList<char32_t>, QString> clusters; // distinct clusters, first place of each
    for (const Text &t : m_corpora.at(corpus)) {
        for (const QList<char32_t> &cluster : markedClusters(codePoints(t.text)))
            clusters.emplace(cluster, t.where);
    }
    QStringList faults;
    for (const auto &[cluster, where] : clusters) {
        QStringList files;
        bool box = false;
        for (const QGlyphRun &run :
             layOut(QString::fromUcs4(cluster.constData(), cluster.size()), chain.font)) {
            files << fileName(run.rawFont());
            box = box || run.glyphIndexes().contains(0);
        }
        if (files.size() != 1 || box) {
            QStringList points;
            for (char32_t c : cluster)
                points << codePoint(c);
            faults << QStringLiteral("%1 (first %2): drawn from %3%4")
                          .arg(points.join(QLatin1Char(' ')), where,
                               files.join(QStringLiteral(" and ")),
                               box ? QStringLiteral(" with an empty box") : QString());
        }
    }
    if (!faults.isEmpty())
        QFAIL(logFaults(QStringLiteral("%1 (%2)").arg(family, fileName(chain.files[0])), faults)
                  .constData());
}

// "Vazir" is Vazirmatn with the Quranic marks added; everything else, the translation
// included, must come out exactly as Vazirmatn draws it.
void TestGlyphCoverage::translationInVazirIsDrawnAsByVazirmatn()
{
    const QString family = getPersianFontFamily(QStringLiteral("vazir"));
    for (int weight : {QFont::Normal, QFont::DemiBold}) {
        QFont derived = chainFor(family, weight).font;
        QFont upstream = derived;
        upstream.setFamily(QStringLiteral("Vazirmatn"));
        QCOMPARE(QRawFont::fromFont(upstream).familyName(), QStringLiteral("Vazirmatn"));
        QVERIFY(QRawFont::fromFont(derived).familyName()
                != QRawFont::fromFont(upstream).familyName());
        QStringList differ;
        for (const Text &t : m_corpora.at(QStringLiteral("translation"))) {
            const QList<QGlyphRun> a = layOut(t.text, derived);
            const QList<QGlyphRun> b = layOut(t.text, upstream);
            bool same = a.size() == b.size();
            for (qsizetype i = 0; same && i < a.size(); ++i)
                same = a[i].glyphIndexes() == b[i].glyphIndexes()
                       && a[i].positions() == b[i].positions();
            if (!same)
                differ << t.where;
        }
        if (!differ.isEmpty())
            QFAIL(logFaults(
                      QStringLiteral("translations drawn otherwise than by Vazirmatn at weight %1")
                          .arg(weight),
                      differ)
                      .constData());
    }
}

QTEST_MAIN(TestGlyphCoverage)
#include "test_glyph_coverage.moc"
