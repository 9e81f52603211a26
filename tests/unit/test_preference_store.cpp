/*
 * Checks PreferenceStore through the JSON file it keeps: the exact bytes written, which entries
 * are read, and what happens when the file is broken, edited by hand or cannot be written. Before
 * each test init() drops the shared store and makes a new support folder, so a test first lays
 * down a file, if it needs one, and only then calls instance(), which reads it. Writes report
 * failure by returning false, while a file that does not parse and an entry of the wrong type
 * throw on reading.
 */
#include "platform/preference_store.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {
using testsupport::readFile;
using testsupport::writeFile;
} // namespace

class TestPreferenceStore : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempAppSupport> m_support;
    // Follows the current `m_support`, so it is valid only between init() and cleanup().
    QString prefFile() const { return m_support->file(QStringLiteral("tallowen.json")); }

private Q_SLOTS:
    // The store is a single shared object that keeps what it has read. Without the reset a test
    // could see values left from the one before.
    void init()
    {
        PreferenceStore::reset();
        m_support = std::make_unique<testsupport::TempAppSupport>();
    }
    // The store goes first, so it does not outlive the folder its file lies in.
    void cleanup()
    {
        PreferenceStore::reset();
        m_support.reset();
    }

    void firstWriteCreatesFolderAndFileWithExactFormat()
    {
        QVERIFY(!QFileInfo::exists(m_support->path() + "/support"));
        auto &store = PreferenceStore::instance();
        QCOMPARE(store.filePath(), prefFile());
        QVERIFY(!store.contains("fontSize"));
        QVERIFY(store.setDouble("fontSize", 20.0));
        QVERIFY(store.setString("qari", QStringLiteral("torvani")));
        QVERIFY(store.setBool("darkMode", false));
        QVERIFY(store.setInt("playingSoundMode", 3));
        QVERIFY(store.setString("persianFont", QStringLiteral("نبی")));
        // Whole reals keep their fractional part; each rewrite holds every earlier write.
        QCOMPARE(readFile(prefFile()),
                 QStringLiteral("{\"karvest.fontSize\":20.0,\"karvest.qari\":\"torvani\","
                                "\"karvest.darkMode\":false,\"karvest.playingSoundMode\":3,"
                                "\"karvest.persianFont\":\"نبی\"}")
                     .toUtf8());
        // No temporary file is left beside it.
        QCOMPARE(QDir(m_support->file({})).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"tallowen.json"});
    }

    void readsOnlyPrefixedEntriesAndKeepsForeignOnesInPlace()
    {
        writeFile(prefFile(), R"({"other":{"a":[1,2]},"qari":"x","karvest.qari":"torvani",)"
                              R"("karvest.fontSize":18.0,"zeta":1.5})");
        auto &store = PreferenceStore::instance();
        // Both "qari" and "karvest.qari" are in the file. The store looks up the prefixed key, so
        // it gives "torvani" and not "x".
        QCOMPARE(store.getString("qari"), std::optional<QString>(QStringLiteral("torvani")));
        QVERIFY(!store.contains("other"));
        QVERIFY(!store.contains("zeta"));
        // A known key is rewritten where it stands, and a new one is added at the end. The entries
        // without the prefix keep their place and value.
        QVERIFY(store.setDouble("fontSize", 22.5));
        QVERIFY(store.setString("arabicFont", QStringLiteral("vazir")));
        QCOMPARE(readFile(prefFile()),
                 QByteArray(R"({"other":{"a":[1,2]},"qari":"x","karvest.qari":"torvani",)"
                            R"("karvest.fontSize":22.5,"zeta":1.5,"karvest.arabicFont":"vazir"})"));
    }

    // Rows that hold no JSON object but still count as a store without entries. The array and the
    // string contain a real key name, which must not be taken for an entry. Text that is not valid
    // JSON at all is another case and throws, as a later test shows.
    void emptyOrNonObjectFileIsAnEmptyStore_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("white space") << QByteArray(" \n\t");
        QTest::newRow("array") << QByteArray(R"(["karvest.qari"])");
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("string") << QByteArray(R"("karvest.qari")");
    }
    void emptyOrNonObjectFileIsAnEmptyStore()
    {
        QFETCH(QByteArray, content);
        writeFile(prefFile(), content);
        auto &store = PreferenceStore::instance();
        QVERIFY(!store.contains("qari"));
        QCOMPARE(store.getString("qari"), std::optional<QString>());
        QVERIFY(store.setInt("playingSoundMode", 2));
        // The first write replaces the old content completely; nothing of the array, number or
        // string is carried over.
        QCOMPARE(readFile(prefFile()), QByteArray(R"({"karvest.playingSoundMode":2})"));
    }

    // instance() is called twice on purpose: a failed read must not leave an empty store behind
    // that the second call would return. Once the file parses again, the next call reads it
    // without a reset.
    void invalidJsonFailsEveryAccessAndIsReadAgainOnceMended()
    {
        const QByteArray broken = R"({"karvest.qari": "torvani",)";
        writeFile(prefFile(), broken);
        QVERIFY_THROWS_EXCEPTION(PreferenceFileError, PreferenceStore::instance());
        QVERIFY_THROWS_EXCEPTION(PreferenceFileError, PreferenceStore::instance());
        QCOMPARE(readFile(prefFile()), broken);

        writeFile(prefFile(), R"({"karvest.qari":"torvani"})");
        QCOMPARE(PreferenceStore::instance().getString("qari"),
                 std::optional<QString>(QStringLiteral("torvani")));
    }

    void fileBrokenByHandAfterReadingIsNeverOverwritten()
    {
        writeFile(prefFile(), R"({"karvest.fontSize":18.0})");
        auto &store = PreferenceStore::instance();
        const QByteArray broken = "{\"karvest.fontSize\": 19.0, oops";
        writeFile(prefFile(), broken);
        // The write looks at the file as it is now before replacing it. Because that text does not
        // parse, the call returns false and leaves the file alone.
        QVERIFY(!store.setDouble("fontSize", 24.0));
        QCOMPARE(readFile(prefFile()), broken);
        // The value stays changed in memory, and reaches the file with the next write once
        // the file parses again.
        QCOMPARE(store.getDouble("fontSize"), std::optional<double>(24.0));
        // The mended file says 19.0, but 24.0 has not reached the disk yet, so the unsaved value
        // wins when "qari" is written. The entry "x" added by hand is kept.
        writeFile(prefFile(), R"({"karvest.fontSize":19.0,"x":1})");
        QVERIFY(store.setString("qari", QStringLiteral("torvani")));
        QCOMPARE(readFile(prefFile()),
                 QByteArray(R"({"karvest.fontSize":24.0,"x":1,"karvest.qari":"torvani"})"));
    }

    // What is edited by hand between two writes of the program survives the second: every
    // entry but the one being written is taken as the file has it now, and reads follow.
    void handEditBetweenWritesSurvives()
    {
        writeFile(prefFile(), R"({"karvest.qari":"torvani","karvest.fontSize":18.0})");
        auto &store = PreferenceStore::instance();
        // This write succeeds, so 20.0 is no longer pending. That is why the 30.0 put in by hand
        // below wins, unlike the unsaved value in the test before.
        QVERIFY(store.setDouble("fontSize", 20.0));
        writeFile(prefFile(), R"({"karvest.fontSize":30.0,"foreign":{"a":[1]},)"
                              R"("karvest.darkMode":true})");
        QVERIFY(store.setInt("playingSoundMode", 3));
        QCOMPARE(readFile(prefFile()),
                 QByteArray(R"({"karvest.fontSize":30.0,"foreign":{"a":[1]},)"
                            R"("karvest.darkMode":true,"karvest.playingSoundMode":3})"));
        QCOMPARE(store.getDouble("fontSize"), std::optional<double>(30.0));
        QCOMPARE(store.getBool("darkMode"), std::optional<bool>(true));
        QVERIFY(!store.contains("qari")); // removed by hand, not put back
    }

    void failedWriteReturnsFalseAndKeepsTheValueInMemory()
    {
        auto &store = PreferenceStore::instance(); // the folder does not exist yet
        // Something that is not a folder now stands where the folder must be created.
        writeFile(m_support->path() + "/support", "not a folder");
        // A failed write is reported, yet the new value stays readable for the rest of the run.
        QVERIFY(!store.setString("qari", QStringLiteral("torvani")));
        QCOMPARE(store.getString("qari"), std::optional<QString>(QStringLiteral("torvani")));
        QCOMPARE(readFile(m_support->path() + "/support"), QByteArray("not a folder"));
    }

    // JSON has no form for NaN or infinity. The value is refused before anything changes, so
    // memory and file both keep 18.0. This differs from a failed write, where memory takes the new
    // value.
    void nonFiniteRealIsRefused()
    {
        auto &store = PreferenceStore::instance();
        QVERIFY(store.setDouble("fontSize", 18.0));
        QVERIFY(!store.setDouble("fontSize", std::nan("")));
        QVERIFY(!store.setDouble("fontSize", INFINITY));
        QCOMPARE(store.getDouble("fontSize"), std::optional<double>(18.0));
        QCOMPARE(readFile(prefFile()), QByteArray(R"({"karvest.fontSize":18.0})"));
    }

    // An entry of another type throws instead of being converted or treated as absent. The one
    // widening allowed is from a whole number to a real.
    void typedReadsRejectOtherJsonTypes()
    {
        writeFile(prefFile(),
                  R"({"karvest.s":"a","karvest.i":7,"karvest.d":18.5,)"
                  R"("karvest.b":true,"karvest.n":null,"karvest.big":18446744073709551615})");
        auto &store = PreferenceStore::instance();
        QCOMPARE(store.getString("s"), std::optional<QString>("a"));
        QCOMPARE(store.getInt("i"), std::optional<qint64>(7));
        QCOMPARE(store.getDouble("d"), std::optional<double>(18.5));
        QCOMPARE(store.getDouble("i"), std::optional<double>(7.0)); // a whole number is a real
        QCOMPARE(store.getBool("b"), std::optional<bool>(true));

        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, store.getDouble("s"));
        // 18.5 is not cut down to 18.
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, store.getInt("d"));
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, store.getInt("b"));
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, store.getBool("i"));
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, store.getString("i"));
        // A null entry is present but is no string, so it throws instead of giving an empty
        // optional.
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, store.getString("n"));
        // 18446744073709551615 is 2^64 - 1, above the qint64 maximum of 9223372036854775807. It
        // has to throw, since a plain cast would wrap to -1.
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, store.getInt("big"));
    }

    // A hand edit is not seen by reads alone, so "one" is still returned after the file says
    // "two". Only a write looks at the file again.
    void fileIsReadOncePerRunAndAgainForAnotherFolder()
    {
        writeFile(prefFile(), R"({"karvest.qari":"one"})");
        QCOMPARE(PreferenceStore::instance().getString("qari"), std::optional<QString>("one"));
        writeFile(prefFile(), R"({"karvest.qari":"two"})");
        QCOMPARE(PreferenceStore::instance().getString("qari"), std::optional<QString>("one"));

        // While this object lives, the support folder is another one. The store must notice the
        // new path and read from there, where no file exists yet, so the entry is absent.
        testsupport::TempAppSupport other;
        QCOMPARE(PreferenceStore::instance().getString("qari"), std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "test_preference_store.moc"
