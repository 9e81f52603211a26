// Checks the Quran database that the build packs into the asset bundle: the real file, read
// back with plain SQLite, so a fault in the tool or in the packing shows up here.
#include "support/test_support.h"
#include "utils/highlight.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>

namespace {

using Row = QVariantList;

// The code points that are dropped from a name before it is compared: the harakat U+064B to
// U+065F, the superscript alef U+0670, the Quranic marks U+06D6 to U+06ED and the tatweel U+0640.
bool isHarakaOrMark(char16_t c)
{
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED)
           || c == 0x0640;
}

// Arabic yeh U+064A, alef maksura U+0649 and Arabic kaf U+0643. Persian text uses U+06CC and
// U+06A9 in their place, and those look the same or nearly so in many fonts, so the check goes by
// code point.
bool isArabicYehKaf(char16_t c)
{
    return c == 0x064A || c == 0x0649 || c == 0x0643;
}

} // namespace

// Opens the packed database once and reads it through query() in every test. The connection is
// read-only, so the tests cannot disturb each other and may run in any order or alone. Most of the
// checks go over whole tables and name the failing row in their message.
class TestQuranDb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void tablesHoldEverySurahAndAyahInOrder();
    void columnsHaveTheStorageClassesTheProgramRequires();
    void textsAreNeverEmptyNorCarryTeX();
    void translationAndSearchUsePersianYehAndKaf();
    void searchTextIsFoldedAsQueriesAre();
    void surahStartsDropTheBasmalaMarker();
    void firstAyahOfJuzPageAndHizb_data();
    void firstAyahOfJuzPageAndHizb();
    void lastPageHoldsExactlyTheLastThreeSurahs();
    void surahNineEndsAtAyah129();
    void hizbSpansOneToSixty();
    void surahFactsMatchTheAyahRows();
    void surahNamesArePlainArabic();
    void bracketsCloseWithinEachAyah();

private:
    // Runs one statement and returns all its rows, with the values in the order of the selected
    // columns. `params` fill the `?` places from left to right, and only integers can be bound.
    QList<Row> query(const char *sql, std::initializer_list<qint64> params = {});

    // Holds the copy of the database file that `m_db` has open.
    QTemporaryDir m_dir;
    sqlite3 *m_db = nullptr;
};

// SQLite opens files through the operating system and cannot read a Qt resource path. The database
// is therefore copied from the bundle to a temporary folder first and opened there.
void TestQuranDb::initTestCase()
{
    // The bundle must be registered before any path under :/assets can be found.
    testsupport::registerAssets();
    QFile asset(QStringLiteral(":/assets/database/quran.db"));
    QVERIFY2(asset.open(QIODevice::ReadOnly), "the asset bundle has no assets/database/quran.db");
    const QString path = m_dir.filePath(QStringLiteral("quran.db"));
    QFile copy(path);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // Comparing the byte count catches a short write, which would otherwise show up later as a
    // damaged database.
    QCOMPARE(copy.write(asset.readAll()), asset.size());
    // Closing flushes the buffered bytes, so SQLite sees the complete file.
    copy.close();
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
}

void TestQuranDb::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase() failed. `m_db` may then still be null, which
    // sqlite3_close() accepts and ignores.
    sqlite3_close(m_db);
    m_db = nullptr;
}

QList<Row> TestQuranDb::query(const char *sql, std::initializer_list<qint64> params)
{
    QList<Row> rows;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        // qFail() records the failure for the running test but does not leave it. The caller
        // continues with an empty list.
        QTest::qFail(sqlite3_errmsg(m_db), __FILE__, __LINE__);
        return rows;
    }
    // SQLite counts bound parameters from 1, while result columns count from 0.
    int i = 1;
    for (qint64 p : params)
        sqlite3_bind_int64(stmt, i++, p);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // The type is that of the stored value, not of the declared column, and it is asked
            // for before the value is fetched, because fetching may convert it. NULL becomes an
            // invalid QVariant, whose toLongLong() is 0.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row << QVariant(qint64(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row << QVariant();
                break;
            default:
                row << QVariant(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                      sqlite3_column_bytes(stmt, c)));
            }
        }
        rows << row;
    }
    // Every prepared statement has to be finalized, or sqlite3_close() would refuse to close the
    // connection.
    sqlite3_finalize(stmt);
    return rows;
}

// Walks the ayahs with a counter of its own and compares each row with it, so a gap, a repeat or a
// swap fails at the first row concerned.
void TestQuranDb::tablesHoldEverySurahAndAyahInOrder()
{
    const auto surahs = query("SELECT Id FROM ChapterProperty");
    QCOMPARE(surahs.size(), 114);
    for (int i = 0; i < surahs.size(); ++i)
        QCOMPARE(surahs[i][0].toLongLong(), i + 1);

    // Stored order (no ORDER BY) is what the program reads; it must be Quran order.
    const auto ayahs = query("SELECT ID, chapter, verse, juz, hizb, page FROM Quran");
    QCOMPARE(ayahs.size(), 6236);
    // Verse starts at 0 so that the first row steps it to 1, giving 1:1.
    qint64 chapter = 1, verse = 0;
    for (int i = 0; i < ayahs.size(); ++i) {
        const Row &r = ayahs[i];
        QCOMPARE(r[0].toLongLong(), i + 1);
        // A new surah is accepted only as the next number together with verse 1: after 1:7 the row
        // 2:1 moves the counter to 2:1. Anything else is expected to be the next verse of the same
        // surah, so 2:2 straight after 1:7 is compared with 1:8 and fails.
        if (r[1].toLongLong() == chapter + 1 && r[2].toLongLong() == 1) {
            ++chapter;
            verse = 1;
        } else {
            ++verse;
        }
        QVERIFY2(r[1].toLongLong() == chapter && r[2].toLongLong() == verse,
                 qPrintable(QStringLiteral("row %1 is %2:%3")
                                .arg(i + 1)
                                .arg(r[1].toLongLong())
                                .arg(r[2].toLongLong())));
        // Columns 3 to 5 are juz, hizb and page. They may stay the same or grow from row to row
        // but not fall. The first row has nothing before it to compare with.
        if (i > 0) {
            for (int c = 3; c <= 5; ++c)
                QVERIFY2(
                    r[c].toLongLong() >= ayahs[i - 1][c].toLongLong(),
                    qPrintable(QStringLiteral("juz/hizb/page goes back at row %1").arg(i + 1)));
        }
    }
    QCOMPARE(chapter, 114);
}

// In an ordinary SQLite table the type belongs to each value, and a declared column type does not
// guarantee it. typeof() is therefore checked row by row. A NULL gives 'null' and so counts as
// wrong too.
void TestQuranDb::columnsHaveTheStorageClassesTheProgramRequires()
{
    const auto bad = query(
        "SELECT ID FROM Quran WHERE typeof(ID) <> 'integer' OR typeof(chapter) <> 'integer' "
        "OR typeof(verse) <> 'integer' OR typeof(juz) <> 'integer' OR typeof(hizb) <> 'integer' "
        "OR typeof(page) <> 'integer' OR typeof(Arabic) <> 'text' OR typeof(tr) <> 'text' "
        "OR typeof(talighe) <> 'text' OR typeof(search) <> 'text'");
    QVERIFY2(bad.isEmpty(),
             qPrintable(QStringLiteral("%1 ayah rows with a wrong storage class").arg(bad.size())));
    const auto badSurahs =
        query("SELECT Id FROM ChapterProperty WHERE typeof(Id) <> 'integer' "
              "OR typeof(Name) <> 'text' OR typeof(Nozol) <> 'text' OR typeof(Verse) <> 'integer'");
    QVERIFY(badSurahs.isEmpty());
    // No footnoted translation ships; the column is there and empty.
    QCOMPARE(query("SELECT count(*) FROM Quran WHERE talighe <> ''")[0][0].toLongLong(), 0);
}

void TestQuranDb::textsAreNeverEmptyNorCarryTeX()
{
    const auto rows = query("SELECT ID, Arabic, tr, search FROM Quran");
    QCOMPARE(rows.size(), 6236);
    for (const Row &r : rows) {
        // Columns 1 to 3 are Arabic, tr and search; column 0 is the ID, used only in the messages.
        for (int c = 1; c <= 3; ++c) {
            const QString text = r[c].toString();
            const QString where = QStringLiteral("ayah %1 column %2").arg(r[0].toLongLong()).arg(c);
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(where + QStringLiteral(" is empty")));
            QVERIFY2(text == text.trimmed(),
                     qPrintable(where + QStringLiteral(" has outer spaces")));
            // Backslash and braces would be left-over TeX. U+FD3E and U+FD3F are the ornate
            // brackets set around an ayah number.
            for (QChar ch :
                 {QChar(u'\\'), QChar(u'{'), QChar(u'}'), QChar(u'\uFD3E'), QChar(u'\uFD3F')})
                QVERIFY2(!text.contains(ch),
                         qPrintable(where + QStringLiteral(" keeps TeX or the ayah number")));
            // No ayah opens with a stray number mark such as "111]" or "[34]".
            static const QRegularExpression numberMark(QStringLiteral("^\\[?[0-9]+\\]"));
            // The pattern needs digits followed by a closing bracket, so an ayah that opens with a
            // bracketed word passes.
            QVERIFY2(!numberMark.match(text).hasMatch(),
                     qPrintable(where + QStringLiteral(" opens with a number mark")));
        }
    }
}

// Looks for the Arabic letter forms in every translation and search text. The count at the end
// guards against passing for the wrong reason: it wants more than 1000 rows with the Persian yeh,
// 1740 or U+06CC, in tr and the Persian kaf, 1705 or U+06A9, in search.
void TestQuranDb::translationAndSearchUsePersianYehAndKaf()
{
    const auto rows = query("SELECT ID, tr, search FROM Quran");
    for (const Row &r : rows) {
        for (int c = 1; c <= 2; ++c) {
            const QString text = r[c].toString();
            const bool clean = std::none_of(text.cbegin(), text.cend(),
                                            [](QChar ch) { return isArabicYehKaf(ch.unicode()); });
            QVERIFY2(clean, qPrintable(QStringLiteral("Arabic yeh/kaf left in ayah %1 column %2")
                                           .arg(r[0].toLongLong())
                                           .arg(c)));
        }
    }
    // The normalisation must have happened, not the letters gone missing.
    QVERIFY(query("SELECT count(*) FROM Quran WHERE tr LIKE '%' || char(1740) || '%' "
                  "AND search LIKE '%' || char(1705) || '%'")[0][0]
                .toLongLong()
            > 1000);
}

// Uses the same fold() that is applied to queries, so a change to the folding rules fails here
// until the database is built again with them.
void TestQuranDb::searchTextIsFoldedAsQueriesAre()
{
    // Folding a stored search text again changes nothing: no harakat, marks or tatweel, one
    // letter form each, single spaces; a folded query meets it as it is.
    const auto rows = query("SELECT ID, search FROM Quran");
    for (const Row &r : rows) {
        const QString text = r[1].toString();
        QVERIFY2(
            highlight::fold(text) == text,
            qPrintable(QStringLiteral("ayah %1: search text not folded").arg(r[0].toLongLong())));
    }
}

void TestQuranDb::surahStartsDropTheBasmalaMarker()
{
    // 1:1 is the basmala itself; elsewhere the marker that opens a surah is not ayah text.
    const auto rows = query(
        "SELECT ID, chapter, Arabic, search, tr FROM Quran WHERE verse = 1 AND chapter IN (1, 2, 114)");
    // The three rows come in stored order, so indexes 0, 1 and 2 are surahs 1, 2 and 114.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0][3].toString(), QStringLiteral(u"بسم الله الرحمن الرحیم"));
    // The same ayah in its three texts: Arabic keeps the maddah signs, search has the bare
    // letters, and the translation spells out the letter names.
    QCOMPARE(rows[1][2].toString(), QStringLiteral(u"الٓمٓ"));
    QCOMPARE(rows[1][3].toString(), QStringLiteral(u"الم"));
    QCOMPARE(rows[1][4].toString(), QStringLiteral(u"الف، لام، میم."));
    QCOMPARE(rows[2][3].toString(), QStringLiteral(u"قل اعوذ برب الناس"));
    // Surah 9 opens without a basmala; the translation file marks it anyway.
    QVERIFY(
        !query("SELECT tr FROM Quran WHERE chapter = 9 AND verse = 1")[0][0].toString().startsWith(
            QStringLiteral(u"به نام")));
}

// Known starting points, each given as a filter column, its value and the ayah expected first. Juz
// n begins with hizb 2n - 1, so juz 2 and hizb 3 share 2:142, and juz 30 and hizb 59 share 78:1.
void TestQuranDb::firstAyahOfJuzPageAndHizb_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verse");

    QTest::newRow("juz 1") << "juz" << 1 << 1 << 1;
    QTest::newRow("juz 2") << "juz" << 2 << 2 << 142;
    QTest::newRow("juz 30") << "juz" << 30 << 78 << 1;
    QTest::newRow("page 1") << "page" << 1 << 1 << 1;
    QTest::newRow("page 2") << "page" << 2 << 2 << 1;
    QTest::newRow("page 604") << "page" << 604 << 112 << 1;
    QTest::newRow("hizb 2") << "hizb" << 2 << 2 << 75;
    QTest::newRow("hizb 3") << "hizb" << 3 << 2 << 142;
    QTest::newRow("hizb 59") << "hizb" << 59 << 78 << 1;
    QTest::newRow("hizb 60") << "hizb" << 60 << 87 << 1;
}

// Relies on stored order being Quran order, which tablesHoldEverySurahAndAyahInOrder() checks. The
// column name is joined into the statement because SQL can bind values but not names; it comes
// only from the table above.
void TestQuranDb::firstAyahOfJuzPageAndHizb()
{
    QFETCH(QString, column);
    QFETCH(int, value);
    QFETCH(int, chapter);
    QFETCH(int, verse);
    // The same shape of query the program runs: the first stored row of the filter.
    const QByteArray sql = "SELECT chapter, verse FROM Quran WHERE " + column.toLatin1() + " = ?";
    const auto rows = query(sql.constData(), {value});
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows[0][0].toInt(), chapter);
    QCOMPARE(rows[0][1].toInt(), verse);
}

// Compares the complete list, so a missing, extra or misplaced ayah fails.
void TestQuranDb::lastPageHoldsExactlyTheLastThreeSurahs()
{
    const auto rows = query("SELECT chapter, verse FROM Quran WHERE page = 604");
    QList<QPair<int, int>> expected;
    // Builds 112:1 to 112:4, 113:1 to 113:5 and 114:1 to 114:6, which makes 15 ayahs.
    for (const auto &[chapter, count] : {QPair(112, 4), QPair(113, 5), QPair(114, 6)})
        for (int v = 1; v <= count; ++v)
            expected << qMakePair(chapter, v);
    QList<QPair<int, int>> actual;
    for (const Row &r : rows)
        actual << qMakePair(r[0].toInt(), r[1].toInt());
    QCOMPARE(actual, expected);
}

// Checks both sides of the border: verse 129 is stored exactly once and verse 130 not at all.
void TestQuranDb::surahNineEndsAtAyah129()
{
    QCOMPARE(query("SELECT count(*) FROM Quran WHERE chapter = 9 AND verse = ?", {129})[0][0]
                 .toLongLong(),
             1);
    QCOMPARE(query("SELECT count(*) FROM Quran WHERE chapter = 9 AND verse = ?", {130})[0][0]
                 .toLongLong(),
             0);
}

// For whole numbers, a minimum of 1, a maximum of 60 and 60 distinct values together leave no room
// for a gap; juz and page are checked in the same way. The last query ties hizb to juz by integer
// division: hizb 59 gives 60 / 2 = 30 and hizb 60 gives 61 / 2 = 30, so both belong to juz 30.
void TestQuranDb::hizbSpansOneToSixty()
{
    const auto r =
        query("SELECT min(hizb), max(hizb), count(DISTINCT hizb), min(juz), max(juz), "
              "count(DISTINCT juz), min(page), max(page), count(DISTINCT page) FROM Quran")[0];
    QCOMPARE(r[0].toInt(), 1);
    QCOMPARE(r[1].toInt(), 60);
    QCOMPARE(r[2].toInt(), 60);
    QCOMPARE(r[3].toInt(), 1);
    QCOMPARE(r[4].toInt(), 30);
    QCOMPARE(r[5].toInt(), 30);
    QCOMPARE(r[6].toInt(), 1);
    QCOMPARE(r[7].toInt(), 604);
    QCOMPARE(r[8].toInt(), 604);
    // Each juz is two hizbs.
    QCOMPARE(query("SELECT count(*) FROM Quran WHERE (hizb + 1) / 2 <> juz")[0][0].toLongLong(), 0);
}

void TestQuranDb::surahFactsMatchTheAyahRows()
{
    // The left join keeps a surah even if it has no ayah rows. count(q.ID) is then 0, so the surah
    // fails the comparison below instead of vanishing from the result.
    const auto rows = query("SELECT c.Id, c.Name, c.Nozol, c.Verse, count(q.ID), max(q.verse) "
                            "FROM ChapterProperty c LEFT JOIN Quran q ON q.chapter = c.Id "
                            "GROUP BY c.Id ORDER BY c.Id");
    QCOMPARE(rows.size(), 114);
    int meccan = 0;
    for (const Row &r : rows) {
        const QString where = QStringLiteral("surah %1").arg(r[0].toLongLong());
        QVERIFY2(!r[1].toString().isEmpty(), qPrintable(where + QStringLiteral(" has no name")));
        const QString nozol = r[2].toString();
        QVERIFY2(nozol == QStringLiteral(u"مکی") || nozol == QStringLiteral(u"مدنی"),
                 qPrintable(where + QStringLiteral(": Nozol ") + nozol));
        // The comparison adds 1 for true and 0 for false.
        meccan += nozol == QStringLiteral(u"مکی");
        // The stated number must equal both the count of rows and the highest verse. A missing
        // ayah in the middle lowers only the count, and a repeated one raises only the count.
        QCOMPARE(r[3].toLongLong(), r[4].toLongLong());
        QCOMPARE(r[3].toLongLong(), r[5].toLongLong());
    }
    // Both values occur, the split the common Hafs tables give.
    QCOMPARE(meccan, 86);
    QCOMPARE(rows[0][3].toLongLong(), 7);
    QCOMPARE(rows[1][3].toLongLong(), 286);
    QCOMPARE(rows[1][2].toString(), QStringLiteral(u"مدنی"));
}

// Compares each stored name with one derived from the metadata file, after checking its characters
// one by one so that a stray character is reported by its code point.
void TestQuranDb::surahNamesArePlainArabic()
{
    // The reader's title is "سورة " + name: the metadata package's Arabic spelling without
    // marks, Arabic letters only, the same rule for all 114.
    QFile metaFile(QStringLiteral(QURAN_META_JSON));
    QVERIFY(metaFile.open(QIODevice::ReadOnly));
    const QJsonArray meta = QJsonDocument::fromJson(metaFile.readAll())
                                .object()
                                .value(QStringLiteral("surahs"))
                                .toArray();
    // Faulty JSON or a missing "surahs" key yields an empty array, not an error, so this size
    // check is what catches it.
    QCOMPARE(meta.size(), 114);
    const auto rows = query("SELECT Id, Name FROM ChapterProperty");
    QCOMPARE(rows.size(), 114);
    for (const Row &r : rows) {
        const qint64 id = r[0].toLongLong();
        const QString name = r[1].toString();
        const QString where = QStringLiteral("surah %1 (%2)").arg(id).arg(name);
        // simplified() trims the ends and reduces inner white space to single spaces, so equality
        // means the name has none to spare.
        QVERIFY2(!name.isEmpty() && name == name.simplified(), qPrintable(where));
        for (QChar ch : name) {
            const char16_t c = ch.unicode();
            // The range U+0621 to U+064A holds the basic Arabic letters but also the tatweel
            // U+0640, which only stretches a word and is excluded.
            const bool arabicLetter = c >= 0x0621 && c <= 0x064A && c != 0x0640;
            QVERIFY2(c == u' ' || arabicLetter,
                     qPrintable(where + QStringLiteral(": U+%1").arg(int(c), 4, 16, QChar(u'0'))));
        }
        // The array counts from 0 and surahs from 1. Its entries are taken to be in surah order.
        QString expected = meta.at(id - 1).toObject().value(QStringLiteral("name")).toString();
        expected.removeIf([](QChar ch) { return isHarakaOrMark(ch.unicode()); });
        if (id == 42)
            expected = QStringLiteral(u"الشورى"); // the package ends it in yeh
        QCOMPARE(name, expected);
    }
    // Written as escapes because the last letter matters: U+0649, alef maksura, is easily mistaken
    // for a yeh on screen. Index 41 is surah 42.
    QCOMPARE(rows[41][1].toString(), QStringLiteral(u"\u0627\u0644\u0634\u0648\u0631\u0649"));
    QCOMPARE(rows[35][1].toString(), QStringLiteral(u"يس"));
    QCOMPARE(rows[54][1].toString(), QStringLiteral(u"الرحمن"));
}

void TestQuranDb::bracketsCloseWithinEachAyah()
{
    // Insertions in square brackets and glosses in round ones open and close inside their
    // ayah. (Quotation marks may run over several ayahs, so they are not checked.)
    const auto rows = query("SELECT chapter, verse, tr FROM Quran");
    QCOMPARE(rows.size(), 6236);
    for (const Row &r : rows) {
        const QString tr = r[2].toString();
        // Each kind of bracket is counted on its own, so the order of square against round ones is
        // not compared.
        for (const auto &[open, close] : {std::pair(u'[', u']'), std::pair(u'(', u')')}) {
            int depth = 0;
            for (QChar ch : tr) {
                depth += ch == QChar(open) ? 1 : ch == QChar(close) ? -1 : 0;
                // Stopping here keeps the depth at -1. Without it a text such as "](" would return
                // to 0 and pass, although it closes before it opens.
                if (depth < 0)
                    break;
            }
            QVERIFY2(depth == 0, qPrintable(QStringLiteral("%1:%2 %3%4 unbalanced: %5")
                                                .arg(r[0].toLongLong())
                                                .arg(r[1].toLongLong())
                                                .arg(QChar(open))
                                                .arg(QChar(close))
                                                .arg(tr)));
        }
    }
}

QTEST_GUILESS_MAIN(TestQuranDb)
#include "test_quran_db.moc"
