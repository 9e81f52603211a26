/*
 * Checks the path from SQLite file to records: how DatabaseService puts the asset in the
 * application-support folder, opens it once, converts rows and reports failures, and how
 * QuranRepository passes on and prefetches its answers. Most tests build a small database with
 * makeFixture, often bent by extra SQL, and point a service at it while a TempAppSupport gives
 * them a folder of their own. That TempAppSupport must exist before the first query, which does
 * the copying. Queries are coroutines, so they run through testsupport::await, or through
 * failureOf when an error is expected.
 */
#include "common/exception.h"
#include "data/repository/quran_repository.h"
#include "services/database_service.h"
#include "support/test_support.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The IDs are plain INTEGER columns, not primary keys, so a test can store a fraction in them.
// There is no time column here: tests that need one add it.
const char *const schema = R"(
CREATE TABLE ChapterProperty (Id INTEGER, Name TEXT, Nozol TEXT, Verse INTEGER);
CREATE TABLE Quran (ID INTEGER, Arabic TEXT, chapter INTEGER, verse INTEGER, juz INTEGER,
                    hizb INTEGER, page INTEGER, tr TEXT, talighe TEXT, search TEXT);
)";

// Two short surahs; page 2 begins in the middle of surah 1, juz 2 with surah 2.
const char *const rows = R"(
INSERT INTO ChapterProperty VALUES (1, 'الفاتحة', 'مکی', 3), (2, 'البقرة', 'مدنی', 2);
INSERT INTO Quran VALUES
 (1, 'بسم', 1, 1, 1, 1, 1, 'به نام', '', 'بسم'),
 (2, 'الحمد', 1, 2, 1, 1, 1, 'ستایش', 'پانوشت', 'الحمد'),
 (3, 'الرحمن', 1, 3, 1, 1, 2, 'بخشنده', '', 'الرحمن'),
 (4, 'الم', 2, 1, 2, 3, 2, 'الف لام میم', '', 'الم'),
 (5, 'ذلک', 2, 2, 2, 3, 3, 'آن کتاب', '', 'ذلک');
)";

// Creates the file if it is missing and runs all statements in the string. A failed check returns
// from this helper only, so the calling test still goes on, marked as failed.
void exec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the text. The result is checked last, so that an early
    // return from the check leaves neither the text nor the connection behind.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// The extra SQL runs after the rows are in, so it can update, extend or drop what the fixture
// holds.
QString makeFixture(const QTemporaryDir &dir, const QString &name, const QString &extraSql = {})
{
    const QString path = dir.filePath(name);
    exec(path, QString::fromUtf8(schema) + QString::fromUtf8(rows) + extraSql);
    return path;
}

using testsupport::readFile;

// Every ayah's texts (Arabic, tr, talighe, search) as SQLite gives them, in stored order.
std::vector<std::array<QString, 4>> textsBySql(const QString &path)
{
    // A second, read-only connection that bypasses the service, so its strings are an independent
    // reference for the service's own.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT Arabic, tr, talighe, search FROM Quran", -1, &stmt, nullptr);
    std::vector<std::array<QString, 4>> texts;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto &row = texts.emplace_back();
        // The size comes in bytes and QString wants UTF-16 units: the three letters of ayah 1 are
        // 6 bytes, so 3. SQL NULL gives a null pointer and thus a null QString, which keeps it
        // apart from empty text.
        for (int c = 0; c < 4; ++c)
            row[c] = QString(static_cast<const QChar *>(sqlite3_column_text16(stmt, c)),
                             sqlite3_column_bytes16(stmt, c) / 2);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return texts;
}

// Runs a query and returns the failure text, or an empty string if it succeeded.
template <class Task>
QString failureOf(Task task)
{
    // Only DataError becomes text. Any other exception leaves the helper and is not mistaken for
    // the expected failure.
    try {
        testsupport::await(std::move(task));
    } catch (const DataError &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// A repository over the two-surah fixture (changed by extraSql), in an app-support folder of
// its own.
struct FixtureRepository {
    explicit FixtureRepository(const QString &extraSql = {})
        : service(makeFixture(assets, "asset.db", extraSql)),
          repository(std::make_unique<QuranLocalDataSource>(service),
                     std::make_unique<QuranRemoteDataSource>())
    {
    }
    // The order of the members matters. The fixture file is written into assets while service is
    // being initialised, so assets comes first; on destruction the repository goes before the
    // service its data source refers to, and both folders go last.
    QTemporaryDir assets;
    testsupport::TempAppSupport support;
    DatabaseService service;
    QuranRepository repository;
};

} // namespace

// Each slot sets up its own folders and service, so no test depends on the files or the open
// database of another.
class TestDatabaseService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstRunCopiesTheAssetAndAnswersEveryQuery()
    {
        QTemporaryDir assets;
        const QString asset = makeFixture(assets, "asset.db");
        testsupport::TempAppSupport support;
        // The folder does not exist yet, so the first query has to create it as well as the file.
        QVERIFY(!QDir(support.path()).exists(QStringLiteral("support")));

        DatabaseService service(asset);
        const auto list = testsupport::await(service.sourehList());
        // A byte-for-byte comparison: opening and reading must not change the copy either.
        QCOMPARE(readFile(support.file("quran.db")), readFile(asset));
        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(list[1]->id, 2);
        QCOMPARE(list[1]->name, QStringLiteral("البقرة"));
        QCOMPARE(list[1]->nozol, QStringLiteral("مدنی"));
        QCOMPARE(list[1]->verse, 2);

        const auto soureh = testsupport::await(service.getSourehById(1));
        const auto ayahs = testsupport::await(service.getSourehItem(soureh));
        QCOMPARE(ayahs.size(), size_t(3));
        QCOMPARE(ayahs[1]->id, 2);
        QCOMPARE(ayahs[1]->arabic, QStringLiteral("الحمد"));
        QCOMPARE(ayahs[1]->talighe, QStringLiteral("پانوشت"));
        QCOMPARE(ayahs[2]->page, 2);
        // The fixture has no time column at all, which must read as no value rather than as an
        // error.
        for (const auto &a : testsupport::await(service.getAyeAll()))
            QVERIFY(!a->time.has_value());
        // Lower ranks first, stored order within a rank; ranked below 0, an ayah is left out.
        const auto ranked =
            testsupport::await(service.findAyahs(AyeField::translation, [](QStringView tr) {
                return tr.contains(u'ک') ? 0 : tr.startsWith(u'ب') ? 1 : -1;
            }));
        QList<qint64> ids;
        for (const auto &a : ranked)
            ids << a->id;
        // Ayah 5 contains the letter kaf and ranks 0; ayahs 1 and 3 start with beh and rank 1;
        // ayahs 2 and 4 get -1 and drop out.
        QCOMPARE(ids, (QList<qint64>{5, 1, 3}));
        const auto byText = testsupport::await(service.findAyahs(
            AyeField::search, [](QStringView text) { return text == u"الحمد" ? 0 : -1; }));
        // The other columns are filled in as well, not just the one that was searched.
        QCOMPARE(byText.size(), size_t(1));
        QCOMPARE(byText[0]->talighe, QStringLiteral("پانوشت"));

        // Juz 1 opens at 1:1; page 2 starts in the middle of surah 1; juz 2 with surah 2.
        const auto juz1 = testsupport::await(service.getJuzData(1));
        QCOMPARE(juz1.size(), size_t(1));
        // The key is the verse number and the value its surah. Juz 1 holds three ayahs but gives a
        // single entry, for its opening.
        QCOMPARE(juz1.begin()->first, 1);
        QCOMPARE(juz1.begin()->second->id, 1);
        const auto page2 = testsupport::await(service.getPageData(2));
        // Ayah 1:3 is the first row of page 2, so the first entry is verse 3 of surah 1 although
        // surah 2 begins on the same page.
        QCOMPARE(page2.begin()->first, 3);
        QCOMPARE(page2.begin()->second->id, 1);
        const auto juz2 = testsupport::await(service.getJuzData(2));
        QCOMPARE(juz2.begin()->first, 1);
        QCOMPARE(juz2.begin()->second->name, QStringLiteral("البقرة"));

        // The fixture ends at surah 2 and page 3. A number without rows is a DataError, not a null
        // surah or an empty map.
        QVERIFY(failureOf(service.getSourehById(115)).contains("no surah"));
        QVERIFY(failureOf(service.getPageData(605)).contains("no ayah"));
        // One opening served all the queries above, and the two that failed did not cause another.
        QCOMPARE(service.openingsStarted(), 1);
    }

    void existingFileIsNeverReplaced()
    {
        QTemporaryDir assets;
        const QString asset = makeFixture(assets, "asset.db");
        // Differs from the asset in the name of surah 1, so the answer shows which of the two
        // files was read.
        const QString older = makeFixture(
            assets, "older.db", "UPDATE ChapterProperty SET Name = 'قدیمی' WHERE Id = 1;");
        testsupport::TempAppSupport support;
        // QFile::copy does not create folders, so the one for the database has to be there first.
        QDir().mkpath(QFileInfo(support.file("quran.db")).path());
        QVERIFY(QFile::copy(older, support.file("quran.db")));

        DatabaseService service(asset);
        QCOMPARE(testsupport::await(service.getSourehById(1))->name, QStringLiteral("قدیمی"));
        QCOMPARE(readFile(support.file("quran.db")), readFile(older));
    }

    void concurrentFirstCallersShareOneOpening()
    {
        QTemporaryDir assets;
        const QString asset = makeFixture(assets, "asset.db");
        testsupport::TempAppSupport support;
        DatabaseService service(asset);

        // Both start before the event loop lets the opening finish.
        auto first = service.sourehList();
        auto second = service.getAyeAll();
        // Asks for the open database itself, while the two queries before it need it only as a
        // step on their way.
        auto third = service.database();
        QCOMPARE(testsupport::await(std::move(first)).size(), size_t(2));
        QCOMPARE(testsupport::await(std::move(second)).size(), size_t(5));
        // A caller that joined the opening and one that comes after it must get the same database.
        QVERIFY(testsupport::await(std::move(third)) == testsupport::await(service.database()));
        QCOMPARE(service.openingsStarted(), 1);
    }

    void storageClassRules()
    {
        QTemporaryDir assets;
        // A real ID is truncated, a real Id and Verse too; NULLs read as defaults.
        // A time column is optional text.
        const QString lenient = makeFixture(
            assets, "lenient.db",
            "UPDATE Quran SET ID = 12.9 WHERE ID = 1;"
            "UPDATE Quran SET talighe = NULL, hizb = NULL WHERE verse = 2 AND chapter = 1;"
            "INSERT INTO ChapterProperty VALUES (7.0, NULL, 'مکی', 4.5);"
            "ALTER TABLE Quran ADD COLUMN time TEXT; UPDATE Quran SET time = '۱۴۰۲' WHERE ID = 3;");
        testsupport::TempAppSupport support;
        DatabaseService service(lenient);
        const auto ayahs = testsupport::await(service.getAyeAll());
        // Cut off, not rounded: 12.9 gives 12, where rounding would give 13.
        QCOMPARE(ayahs[0]->id, 12);
        // QCOMPARE takes a null and an empty QString as equal, so this shows only that the text is
        // empty.
        QCOMPARE(ayahs[1]->talighe, QString());
        QCOMPARE(ayahs[1]->hizb, 0);
        // Here the time column exists and holds NULL, which reads the same as having no such
        // column.
        QCOMPARE(ayahs[1]->time, std::nullopt);
        QCOMPARE(ayahs[2]->time, QStringLiteral("۱۴۰۲"));
        const auto seventh = testsupport::await(service.getSourehById(7));
        QCOMPARE(seventh->id, 7);
        QCOMPARE(seventh->name, QString());
        // An INTEGER column keeps 4.5 as a real, since it has a fraction, and the read cuts it to
        // 4.
        QCOMPARE(seventh->verse, 4);
    }

    void failuresSayWhatIsWrongAndKeepUserFiles_data()
    {
        // Qt Test runs the slot of the same name without _data once per row. The column names must
        // match those given to QFETCH there.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Integer columns keep a fractional real as a real.
        QTest::newRow("real chapter") << "UPDATE Quran SET chapter = 1.5 WHERE ID = 2;"
                                      << "'chapter' holds a value of storage class real";
        // Text that does not look like a number stays text even in an INTEGER column, so the bad
        // value really reaches the reader.
        QTest::newRow("text juz") << "UPDATE Quran SET juz = 'یک' WHERE ID = 3;"
                                  << "'juz' holds a value of storage class text";
        QTest::newRow("blob in Arabic") << "UPDATE Quran SET Arabic = X'05' WHERE ID = 1;"
                                        << "'Arabic' holds a value of storage class blob";
        // The column is added without a type on purpose: in a TEXT column SQLite would turn 5 into
        // the text '5', and nothing would be wrong.
        QTest::newRow("integer time") << "ALTER TABLE Quran ADD COLUMN time;"
                                         "UPDATE Quran SET time = 5 WHERE ID = 4;"
                                      << "'time' holds a value of storage class integer";
        // Here the expected words are SQLite's own message, which must come through inside the
        // DataError.
        QTest::newRow("no Quran table") << "DROP TABLE Quran;"
                                        << "no such table: Quran";
    }

    void failuresSayWhatIsWrongAndKeepUserFiles()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QTemporaryDir assets;
        const QString broken = makeFixture(assets, "broken.db", sql);
        testsupport::TempAppSupport support;
        DatabaseService service(broken);
        const QString failure = failureOf(service.getAyeAll());
        QVERIFY2(failure.contains(expected), qPrintable(failure));
        // The ranked search must report the same problem as the full read. Rank 0 for every text
        // leaves no ayah out, so the broken row cannot be passed over.
        const QString ranked =
            failureOf(service.findAyahs(AyeField::search, [](QStringView) { return 0; }));
        QVERIFY2(ranked.contains(expected), qPrintable(ranked));
        // The user's copy is left exactly as it was.
        QCOMPARE(readFile(support.file("quran.db")), readFile(broken));
    }

    void textsAreSqlitesAndOutliveTheirRecords_data()
    {
        QTest::addColumn<bool>("shipped");
        QTest::addColumn<QString>("sql");
        // Thousands of ayahs, so many strings share memory.
        QTest::newRow("shipped database") << true << QString();
        // hex(zeroblob(6000)) is 12000 zeros, or 6000 pairs, and each pair becomes two letters: a
        // text of 12000 characters. The empty texts are the fixture's own talighe values.
        QTest::newRow("long, empty and null texts")
            << false
            << "UPDATE Quran SET tr = replace(hex(zeroblob(6000)), '00', 'تا') WHERE ID = 2;"
               "UPDATE Quran SET search = NULL WHERE ID = 3;";
    }

    void textsAreSqlitesAndOutliveTheirRecords()
    {
        QFETCH(bool, shipped);
        QFETCH(QString, sql);
        QTemporaryDir assets;
        testsupport::TempAppSupport support;
        // Needed by the row that builds the service without a path; the other row does not use the
        // bundle.
        testsupport::registerAssets();
        const auto service =
            shipped ? std::make_unique<DatabaseService>()
                    : std::make_unique<DatabaseService>(makeFixture(assets, "texts.db", sql));
        auto ayahs = testsupport::await(service->getAyeAll());
        // Read from the copy in the support folder, which exists because getAyeAll has already
        // run. Both reads give stored order, so the records can be paired by index.
        const auto expected = textsBySql(support.file("quran.db"));
        QCOMPARE(ayahs.size(), expected.size());
        for (size_t i = 0; i < ayahs.size(); ++i) {
            const SourehItem &a = *ayahs[i];
            const std::array<QString, 4> texts = {a.arabic, a.tr, a.talighe, a.search};
            for (size_t c = 0; c < texts.size(); ++c) {
                QCOMPARE(texts[c], expected[i][c]);
                // Checked separately because the comparison above lets a null string pass for an
                // empty one.
                QCOMPARE(texts[c].isNull(), expected[i][c].isNull());
                // Code that takes utf16() relies on a zero after the last character, so strings
                // that share memory must have it too, and so must null ones.
                QCOMPARE(texts[c].utf16()[texts[c].size()], u'\0');
            }
        }

        // Kept past their records, strings keep their text; changing one leaves the others
        // it may share memory with as they were.
        QString arabic = ayahs[0]->arabic;
        QString tr = ayahs[0]->tr;
        const QString last = ayahs.back()->search;
        // Drops the records, so from here on the three strings must keep their memory alive by
        // themselves.
        ayahs.clear();
        arabic += u'!';
        QCOMPARE(arabic, expected[0][0] + u'!');
        // Appending to the first string must not have written into a neighbour's characters; only
        // then is this one changed in its turn.
        QCOMPARE(tr, expected[0][1]);
        tr += u'!';
        QCOMPARE(tr, expected[0][1] + u'!');
        QCOMPARE(last, expected.back()[3]);
    }

    void failedOpeningIsTriedAgainByTheNextQuery()
    {
        QTemporaryDir assets;
        testsupport::TempAppSupport support;
        const QString assetPath = assets.filePath("later.db");
        // The asset does not exist yet. The constructor accepts that, and the error comes with the
        // first query.
        DatabaseService service(assetPath);

        // Missing asset.
        QVERIFY(failureOf(service.sourehList()).contains("cannot read the database asset"));

        // A folder where the file should be: nothing is copied over it or deleted.
        makeFixture(assets, "later.db");
        // mkpath makes a folder with the very name of the database file.
        QVERIFY(QDir().mkpath(support.file("quran.db")));
        QVERIFY(failureOf(service.sourehList()).contains("is a folder"));
        QVERIFY(QFileInfo(support.file("quran.db")).isDir());
        // rmdir removes only an empty folder, so its success also shows that nothing was put
        // inside.
        QVERIFY(QDir().rmdir(support.file("quran.db")));

        // A file that is not a database is reported and left as it is.
        QFile junk(support.file("quran.db"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        // Closing writes out the buffered bytes before the service reads the file.
        junk.close();
        QVERIFY(failureOf(service.sourehList()).contains("cannot read the database"));
        QCOMPARE(readFile(support.file("quran.db")), QByteArray(4096, 'x'));
        QVERIFY(QFile::remove(support.file("quran.db")));

        // Once the cause is gone, the next query opens the database.
        QCOMPARE(testsupport::await(service.sourehList()).size(), size_t(2));
        // Three failed openings and the one that worked: each attempt counts, and a failure is not
        // remembered.
        QCOMPARE(service.openingsStarted(), 4);
    }

    void realDatabaseThroughTheRepository()
    {
        testsupport::registerAssets();
        testsupport::TempAppSupport support;
        DatabaseService service;
        QuranRepository repository(std::make_unique<QuranLocalDataSource>(service),
                                   std::make_unique<QuranRemoteDataSource>());

        const auto list = testsupport::await(repository.getSourehList());
        QCOMPARE(list.size(), size_t(114));
        const auto baqara = testsupport::await(repository.getSourehById(2));
        QCOMPARE(testsupport::await(repository.getSourehItems(baqara)).size(), size_t(286));
        const auto all = testsupport::await(repository.getAyeAll());
        QCOMPARE(all.size(), size_t(6236));
        // The lengths read without the texts are those of the records' texts, in their order,
        // for the whole Quran and for a juz.
        for (const std::int64_t juz : {0, 1, 30}) {
            std::vector<SourehItemPtr> expected;
            // Juz 0 stands for the whole Quran. The copy keeps the order of the full list, so
            // lengths and records can be compared by index.
            std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                         [juz](const SourehItemPtr &a) { return juz == 0 || a->juz == juz; });
            const auto lengths = testsupport::await(repository.getAyahLengths(juz));
            // Must come before the loop, which uses the index of one list in the other.
            QCOMPARE(lengths.size(), expected.size());
            for (std::size_t i = 0; i < lengths.size(); ++i) {
                const AyahLengths &got = lengths[i];
                const SourehItem &want = *expected[i];
                // One check for all five fields, so that a failure names the juz and the ayah. The
                // lengths are QString sizes, in UTF-16 units rather than visible letters.
                QVERIFY2(got.surah == want.chapter && got.verse == want.verse && got.juz == want.juz
                             && got.arabicLength == want.arabic.size()
                             && got.persianLength == want.tr.size(),
                         qPrintable(QStringLiteral("juz %1, ayah %2:%3")
                                        .arg(juz)
                                        .arg(want.chapter)
                                        .arg(want.verse)));
            }
        }
        const auto juz2 = testsupport::await(repository.getJuzData(2));
        // Juz 2 opens inside surah 2, at verse 142, so the key is not simply 1 as in the small
        // fixture.
        QCOMPARE(juz2.begin()->first, 142);
        QCOMPARE(juz2.begin()->second->id, 2);
        const auto page604 = testsupport::await(repository.getPageData(604));
        QCOMPARE(page604.begin()->first, 1);
        // Several surahs share the last page; the first entry is the one that opens it, surah 112.
        QCOMPARE(page604.begin()->second->id, 112);
    }

    void aReaderTakesItsPrefetchedAyahsOnceWithoutWaiting()
    {
        FixtureRepository fixture;
        QuranRepository &repository = fixture.repository;
        const auto first = testsupport::await(repository.getSourehById(1));
        const auto second = testsupport::await(repository.getSourehById(2));

        repository.prefetchSourehItems(first);
        // The worker answers in order: once this is back, so is the prefetch.
        testsupport::await(repository.getSourehById(1));
        auto taken = repository.getSourehItems(first);
        // A QCoro task runs at once up to its first real wait, so being ready here means the rows
        // were already in hand.
        QVERIFY(taken.isReady());
        const auto ayahs = testsupport::await(std::move(taken));
        QCOMPARE(ayahs.size(), size_t(3));
        QCOMPARE(ayahs[2]->arabic, QStringLiteral("الرحمن"));
        // Taken once: a retry reads again.
        auto again = repository.getSourehItems(first);
        // This read has to go to the worker, and its answer cannot arrive before await runs the
        // event loop.
        QVERIFY(!again.isReady());
        QCOMPARE(testsupport::await(std::move(again)).size(), size_t(3));

        // Another surah than the one prefetched gets its own rows.
        repository.prefetchSourehItems(first);
        // Asked for while the prefetch of surah 1 may still be under way. It must neither get
        // those rows nor throw them away.
        const auto others = testsupport::await(repository.getSourehItems(second));
        QCOMPARE(others.size(), size_t(2));
        QCOMPARE(others[0]->arabic, QStringLiteral("الم"));
        auto prefetched = repository.getSourehItems(first);
        // The worker answered the prefetch before the rows of surah 2, so it was complete by the
        // time those arrived.
        QVERIFY(prefetched.isReady());
        QCOMPARE(testsupport::await(std::move(prefetched)).size(), size_t(3));
    }

    void aFailedPrefetchReachesItsReaderOnly()
    {
        // Ayah 3 belongs to surah 1, so only that surah's rows are unreadable; ayahs 4 and 5 of
        // surah 2 still read well.
        FixtureRepository fixture("UPDATE Quran SET juz = 'یک' WHERE ID = 3;");
        QuranRepository &repository = fixture.repository;
        const auto first = testsupport::await(repository.getSourehById(1));
        const auto second = testsupport::await(repository.getSourehById(2));

        // The failure has no caller to go to yet, so it must wait for whoever asks for surah 1.
        repository.prefetchSourehItems(first);
        QCOMPARE(testsupport::await(repository.getSourehItems(second)).size(), size_t(2));
        QVERIFY(failureOf(repository.getSourehItems(first)).contains("storage class text"));
        // Nothing of it is kept: the next read fails on its own.
        QVERIFY(failureOf(repository.getSourehItems(first)).contains("storage class text"));
    }
};

// Supplies a main() with a QCoreApplication but no GUI. The application is needed because await
// processes its events.
QTEST_GUILESS_MAIN(TestDatabaseService)
#include "test_database_service.moc"
