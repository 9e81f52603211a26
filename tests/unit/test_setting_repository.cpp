/*
 * Checks how settings travel between the JSON preference file, the store that keeps them in memory
 * and the notifier that screens listen to. A test usually puts the file in place first, then runs
 * a load or a save to its end and compares both the notifier and the bytes of the file. A load
 * either publishes a new record or leaves the notifier as it was; a save that succeeds writes the
 * file and brings the notifier up to date. Store and notifier are shared by the whole process, so
 * they are reset around each test.
 */
#include "data/repository/setting_repository.h"
#include "platform/preference_store.h"
#include "support/test_support.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
using testsupport::readFile;
using testsupport::writeFile;

// Runs the event loop until the coroutine has finished, so the tests can be written as plain
// sequential code. The task is moved because it cannot be copied, and T may be void, since a void
// expression can be returned.
template <class T>
T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}
} // namespace

class TestSettingRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempAppSupport> m_support;
    // Built from the current temporary folder, so it is usable only between init and cleanup, and
    // the path differs from one test to the next.
    QString prefFile() const { return m_support->file(QStringLiteral("tallowen.json")); }
    SettingChangeNotifier &notifier() { return settingChangeNotifier(); }

private Q_SLOTS:
    // Runs before each test and before each data row. Without the reset, values held in memory
    // from an earlier test would be read in place of the new folder's file, and without the null
    // record the hasValue checks would see an old one.
    void init()
    {
        PreferenceStore::reset();
        m_support = std::make_unique<testsupport::TempAppSupport>();
        notifier().setValue(nullptr); // as at the start of a run
    }
    void cleanup()
    {
        // The store is reset while its folder still exists, and only then is the folder given up,
        // so no values outlive the file they belong to.
        PreferenceStore::reset();
        m_support.reset();
    }

    void firstLoadWithoutFilePublishesDefaults()
    {
        // Created before the load, so that the very first publication is counted.
        QSignalSpy changed(&notifier(), &SettingChangeNotifier::changed);
        QVERIFY(!notifier().hasValue());
        run(settingRepository().loadSetting());
        QCOMPARE(changed.count(), 1);
        const SettingInfoPtr info = notifier().value();
        QVERIFY(info);
        QCOMPARE(info->qari, QStringLiteral("alafasy")); // a real reciter of the archive
        QCOMPARE(info->arabicFont, QStringLiteral("nabi"));
        QCOMPARE(info->persianFont, QStringLiteral("iransans"));
        QCOMPARE(info->fontSize, 18.0);
        QCOMPARE(info->darkMode, false);
        QCOMPARE(info->playingSoundMode, qint64(1));
        QVERIFY(!QFileInfo::exists(prefFile())); // loading writes nothing

        // Same values, new record: listeners hear about it again.
        run(settingRepository().loadSetting());
        QCOMPARE(changed.count(), 2);
        // Compares the pointers, not the values. `info` keeps the first record alive, so the
        // second one cannot get the same address by chance.
        QVERIFY(notifier().value() != info);
    }

    void loadReadsStoredValuesIncludingHandSetDarkMode()
    {
        // The adjacent raw strings join into one JSON object. All its values are within the
        // accepted limits and differ from the defaults, so a value that was not read would show.
        writeFile(prefFile(), R"({"karvest.qari":"torvani","karvest.arabicFont":"quranTaha",)"
                              R"("karvest.persianFont":"vazir","karvest.fontSize":26.5,)"
                              R"("karvest.darkMode":true,"karvest.playingSoundMode":4})");
        run(settingRepository().loadSetting());
        QVERIFY(notifier().hasValue());
        QCOMPARE(notifier().arabicFont(), QStringLiteral("quranTaha"));
        QCOMPARE(notifier().persianFont(), QStringLiteral("vazir"));
        QCOMPARE(notifier().fontSize(), 26.5);
        QCOMPARE(notifier().darkMode(), true);
        QCOMPARE(notifier().playingSoundMode(), qint64(4));
    }

    // One unusable value is enough to give up the whole load here, even when the other keys are
    // merely absent and have defaults. The listening options further down behave differently:
    // there a wrong type affects only its own value.
    void loadThatCannotBuildARecordKeepsTheNotifier_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty qari") << QByteArray(R"({"karvest.qari":""})");
        QTest::newRow("empty arabicFont") << QByteArray(R"({"karvest.arabicFont":""})");
        QTest::newRow("empty persianFont") << QByteArray(R"({"karvest.persianFont":""})");
        // Text is not converted to a number, even when it spells one.
        QTest::newRow("text under fontSize") << QByteArray(R"({"karvest.fontSize":"18"})");
        QTest::newRow("real under playingSoundMode")
            << QByteArray(R"({"karvest.playingSoundMode":2.5})");
        // A boolean has to be true or false in the file. The same 1 under playOn is read as false
        // and does not stop the load.
        QTest::newRow("number under darkMode") << QByteArray(R"({"karvest.darkMode":1})");
        QTest::newRow("number under qari") << QByteArray(R"({"karvest.qari":1})");
        QTest::newRow("invalid JSON") << QByteArray(R"({"karvest.qari":)");
    }
    void loadThatCannotBuildARecordKeepsTheNotifier()
    {
        QFETCH(QByteArray, content);
        writeFile(prefFile(), content);
        // Nothing before: stays nothing.
        run(settingRepository().loadSetting());
        QVERIFY(!notifier().hasValue());
        // A record before: stays that very record.
        auto previous = std::make_shared<SettingInfo>();
        notifier().setValue(previous);
        QSignalSpy changed(&notifier(), &SettingChangeNotifier::changed);
        run(settingRepository().loadSetting());
        QCOMPARE(notifier().value(), previous);
        QCOMPARE(changed.count(), 0);
    }

    // A hand-edited value no screen could use is read as the nearest one that works; the
    // file keeps what it holds.
    void valuesOutsideTheLimitsAreReadWithinThem_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<QString>("arabicFont");
        QTest::addColumn<QString>("persianFont");
        const QString nabi = QStringLiteral("nabi"), iransans = QStringLiteral("iransans");
        // Sizes are clamped to the range 7 to 49: 1e9 becomes 49, while 2 and -30.5 become 7. The
        // two limits themselves are kept, as later rows show.
        QTest::newRow("size 1e9") << QByteArray(R"("karvest.fontSize":1e9)") << 49.0 << qint64(1)
                                  << nabi << iransans;
        QTest::newRow("size 2") << QByteArray(R"("karvest.fontSize":2)") << 7.0 << qint64(1) << nabi
                                << iransans;
        QTest::newRow("size -30.5")
            << QByteArray(R"("karvest.fontSize":-30.5)") << 7.0 << qint64(1) << nabi << iransans;
        QTest::newRow("size 49, one click past 48")
            << QByteArray(R"("karvest.fontSize":49.0)") << 49.0 << qint64(1) << nabi << iransans;
        QTest::newRow("size 7, one click below 8")
            << QByteArray(R"("karvest.fontSize":7.0)") << 7.0 << qint64(1) << nabi << iransans;
        QTest::newRow("mode 0") << QByteArray(R"("karvest.playingSoundMode":0)") << 18.0
                                << qint64(1) << nabi << iransans;
        // Modes are not clamped like sizes. 4 is the highest one kept, and 5 is read as the
        // default 1, not as 4.
        QTest::newRow("mode 5") << QByteArray(R"("karvest.playingSoundMode":5)") << 18.0
                                << qint64(1) << nabi << iransans;
        QTest::newRow("mode 4") << QByteArray(R"("karvest.playingSoundMode":4)") << 18.0
                                << qint64(4) << nabi << iransans;
        // The two fonts are judged separately: the unknown Arabic one becomes nabi, while the
        // valid Persian one next to it is kept.
        QTest::newRow("unknown arabic font")
            << QByteArray(R"("karvest.arabicFont":"comic","karvest.persianFont":"vazir")") << 18.0
            << qint64(1) << nabi << QStringLiteral("vazir");
        // The Quranic font is one of the Arabic keys only.
        QTest::newRow("arabic-only key as persian font")
            << QByteArray(R"("karvest.arabicFont":"quranTaha","karvest.persianFont":"quranTaha")")
            << 18.0 << qint64(1) << QStringLiteral("quranTaha") << iransans;
        // Font keys are compared with their case: "vazir" is accepted in the row above, "Vazir"
        // gives the default.
        QTest::newRow("key in the wrong case") << QByteArray(R"("karvest.persianFont":"Vazir")")
                                               << 18.0 << qint64(1) << nabi << iransans;
    }
    void valuesOutsideTheLimitsAreReadWithinThem()
    {
        QFETCH(QByteArray, entry);
        QFETCH(double, fontSize);
        QFETCH(qint64, mode);
        QFETCH(QString, arabicFont);
        QFETCH(QString, persianFont);
        const QByteArray content = "{" + entry + "}";
        writeFile(prefFile(), content);
        run(settingRepository().loadSetting());
        QVERIFY(notifier().hasValue());
        QCOMPARE(notifier().fontSize(), fontSize);
        QCOMPARE(notifier().playingSoundMode(), mode);
        QCOMPARE(notifier().arabicFont(), arabicFont);
        QCOMPARE(notifier().persianFont(), persianFont);
        // The corrected value lives only in the notifier. Comparing the bytes shows that a load
        // does not write it back.
        QCOMPARE(readFile(prefFile()), content);
    }

    // The listening options: each stored value that is out of bounds or of another type is
    // read as its default; the rest of the record (here the text size) is read as stored,
    // and the file keeps what it holds.
    void listeningOptionsOutOfBoundsReadAsTheirDefaults_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<qint64>("repeat");
        QTest::addColumn<double>("pause");
        QTest::addColumn<bool>("playOn");
        QTest::newRow("none stored") << QByteArray() << qint64(1) << 0.0 << false;
        // 0 is a valid value and must not be taken for a missing one, which would be read as 1.
        QTest::newRow("repeat 0, without end")
            << QByteArray(R"("karvest.ayahRepeat":0)") << qint64(0) << 0.0 << false;
        QTest::newRow("repeat 10")
            << QByteArray(R"("karvest.ayahRepeat":10)") << qint64(10) << 0.0 << false;
        // 10 is the last accepted count. 11 is read as the default 1 and not cut down to 10,
        // unlike the text size, which goes to its nearest limit.
        QTest::newRow("repeat 11")
            << QByteArray(R"("karvest.ayahRepeat":11)") << qint64(1) << 0.0 << false;
        QTest::newRow("repeat -1")
            << QByteArray(R"("karvest.ayahRepeat":-1)") << qint64(1) << 0.0 << false;
        // The number is the largest unsigned 64-bit value and does not fit a qint64. It has to be
        // read as the default and not wrap round to -1 or fail the load.
        QTest::newRow("repeat too large for 64 bits")
            << QByteArray(R"("karvest.ayahRepeat":18446744073709551615)") << qint64(1) << 0.0
            << false;
        QTest::newRow("repeat as a real")
            << QByteArray(R"("karvest.ayahRepeat":2.5)") << qint64(1) << 0.0 << false;
        QTest::newRow("repeat as text")
            << QByteArray(R"("karvest.ayahRepeat":"3")") << qint64(1) << 0.0 << false;
        // -1 is the one negative pause that is accepted, as a special value. The others, such as
        // -0.5 and -2, are read as 0, and so is anything above 60.
        QTest::newRow("pause -1, as long as the ayah")
            << QByteArray(R"("karvest.pauseAfterAyah":-1)") << qint64(1) << -1.0 << false;
        QTest::newRow("pause 2.5 s")
            << QByteArray(R"("karvest.pauseAfterAyah":2.5)") << qint64(1) << 2.5 << false;
        QTest::newRow("pause 60 s")
            << QByteArray(R"("karvest.pauseAfterAyah":60)") << qint64(1) << 60.0 << false;
        QTest::newRow("pause 60.5 s")
            << QByteArray(R"("karvest.pauseAfterAyah":60.5)") << qint64(1) << 0.0 << false;
        QTest::newRow("pause -0.5")
            << QByteArray(R"("karvest.pauseAfterAyah":-0.5)") << qint64(1) << 0.0 << false;
        QTest::newRow("pause -2") << QByteArray(R"("karvest.pauseAfterAyah":-2)") << qint64(1)
                                  << 0.0 << false;
        QTest::newRow("pause 1e308")
            << QByteArray(R"("karvest.pauseAfterAyah":1e308)") << qint64(1) << 0.0 << false;
        QTest::newRow("pause as a boolean")
            << QByteArray(R"("karvest.pauseAfterAyah":true)") << qint64(1) << 0.0 << false;
        QTest::newRow("pause null")
            << QByteArray(R"("karvest.pauseAfterAyah":null)") << qint64(1) << 0.0 << false;
        QTest::newRow("play on") << QByteArray(R"("karvest.playOn":true)") << qint64(1) << 0.0
                                 << true;
        QTest::newRow("play on as a number")
            << QByteArray(R"("karvest.playOn":1)") << qint64(1) << 0.0 << false;
        // Three wrong types at once still leave a usable record: each option takes its own
        // default, and the text size in the same file is read as stored.
        QTest::newRow("all three, all wrong")
            << QByteArray(R"("karvest.ayahRepeat":[3],"karvest.pauseAfterAyah":"5",)"
                          R"("karvest.playOn":"yes")")
            << qint64(1) << 0.0 << false;
        QTest::newRow("all three, all used")
            << QByteArray(R"("karvest.ayahRepeat":4,"karvest.pauseAfterAyah":5,)"
                          R"("karvest.playOn":true)")
            << qint64(4) << 5.0 << true;
    }
    void listeningOptionsOutOfBoundsReadAsTheirDefaults()
    {
        QFETCH(QByteArray, entry);
        QFETCH(qint64, repeat);
        QFETCH(double, pause);
        QFETCH(bool, playOn);
        // The comma is added only when there is an entry, since a trailing comma would make the
        // JSON invalid and the load would publish nothing. The size 21.5 differs from the default
        // 18, so finding it later proves that the rest of the record was read.
        const QByteArray content =
            "{\"karvest.fontSize\":21.5" + (entry.isEmpty() ? "" : "," + entry) + "}";
        writeFile(prefFile(), content);
        run(settingRepository().loadSetting());
        QVERIFY(notifier().hasValue());
        QCOMPARE(notifier().fontSize(), 21.5);
        QCOMPARE(notifier().ayahRepeat(), repeat);
        QCOMPARE(notifier().pauseAfterAyah(), pause);
        QCOMPARE(notifier().playOn(), playOn);
        QCOMPARE(readFile(prefFile()), content);
    }

    void saveListeningWritesTheThreeAndNotifiesEachChange()
    {
        writeFile(prefFile(), R"({"karvest.playingSoundMode":3})");
        run(settingRepository().loadSetting());
        // There is one spy per option, created after the load so that only the saves are counted.
        QSignalSpy repeat(&notifier(), &SettingChangeNotifier::ayahRepeatChanged);
        QSignalSpy pause(&notifier(), &SettingChangeNotifier::pauseAfterAyahChanged);
        QSignalSpy playOn(&notifier(), &SettingChangeNotifier::playOnChanged);
        QVERIFY(run(settingRepository().saveListening(0, -1, true)));
        // The key that was already there keeps its place and value, and the new keys follow in the
        // order of the arguments. The pause is written as -1.0 although the call passes an
        // integer, because it is stored as a real number.
        QCOMPARE(readFile(prefFile()),
                 QByteArray(R"({"karvest.playingSoundMode":3,"karvest.ayahRepeat":0,)"
                            R"("karvest.pauseAfterAyah":-1.0,"karvest.playOn":true})"));
        QCOMPARE(notifier().ayahRepeat(), qint64(0));
        QCOMPARE(notifier().pauseAfterAyah(), -1.0);
        QCOMPARE(notifier().playOn(), true);
        QCOMPARE(notifier().playingSoundMode(), qint64(3));
        QCOMPARE(repeat.count(), 1);
        QCOMPARE(pause.count(), 1);
        QCOMPARE(playOn.count(), 1);
        // Only what changed is notified.
        QVERIFY(run(settingRepository().saveListening(0, 2.5, true)));
        QCOMPARE(notifier().pauseAfterAyah(), 2.5);
        QCOMPARE(repeat.count(), 1);
        QCOMPARE(pause.count(), 2);
        QCOMPARE(playOn.count(), 1);
    }

    void saveListeningFailsOnAnInvalidFileAndLeavesItAlone()
    {
        // The closing brace is missing, so the text cannot be parsed. The save has to fail before
        // writing, because a rewrite would lose what the user has in the file.
        const QByteArray broken = R"({"karvest.ayahRepeat": 2)";
        writeFile(prefFile(), broken);
        QVERIFY(!run(settingRepository().saveListening(3, 1, false)));
        QCOMPARE(readFile(prefFile()), broken);
        QVERIFY(!notifier().hasValue());
    }

    void saveSettingWritesTheTextsOnlyAndReloads()
    {
        writeFile(prefFile(), R"({"theme":"x","karvest.fontSize":21.0,)"
                              R"("karvest.playingSoundMode":3,"karvest.darkMode":true})");
        run(settingRepository().loadSetting());
        // This is the notifier's own record and not a copy, so the edits below change the
        // published object directly. The reload after the save has to replace it with a new one.
        const SettingInfoPtr edited = notifier().value();
        edited->qari = QStringLiteral("torvani");
        edited->arabicFont = QStringLiteral("vazir");
        edited->persianFont = QStringLiteral("nabi");
        edited->fontSize = 40.0; // not the save's business
        QVERIFY(run(settingRepository().saveSetting(edited)));
        // The unknown key "theme" and the order of the existing keys survive, and the three texts
        // are added at the end. The size stays 21.0, so the 40.0 set on the record never reaches
        // the file.
        QCOMPARE(readFile(prefFile()),
                 QByteArray(R"({"theme":"x","karvest.fontSize":21.0,"karvest.playingSoundMode":3,)"
                            R"("karvest.darkMode":true,"karvest.qari":"torvani",)"
                            R"("karvest.arabicFont":"vazir","karvest.persianFont":"nabi"})"));
        const SettingInfoPtr reloaded = notifier().value();
        QVERIFY(reloaded != edited);
        QCOMPARE(reloaded->arabicFont, QStringLiteral("vazir"));
        QCOMPARE(reloaded->persianFont, QStringLiteral("nabi"));
        // The reloaded size comes from the file, which drops the unsaved 40.0.
        QCOMPARE(reloaded->fontSize, 21.0);
    }

    void saveFontSizeKeepsTheFractionalPart()
    {
        // No file exists yet, so the save creates it. A whole number is written as 20.0 and not
        // 20, which keeps the value a real number in the file.
        QVERIFY(run(settingRepository().saveFontSize(20.0)));
        QCOMPARE(readFile(prefFile()), QByteArray(R"({"karvest.fontSize":20.0})"));
        QCOMPARE(notifier().fontSize(), 20.0);
        QVERIFY(run(settingRepository().saveFontSize(17.25)));
        QCOMPARE(readFile(prefFile()), QByteArray(R"({"karvest.fontSize":17.25})"));
        QCOMPARE(notifier().fontSize(), 17.25);
    }

    void savePlayingSoundModeWritesAnInteger()
    {
        QVERIFY(run(settingRepository().savePlayingSoundMode(3)));
        // Written without a fractional part. The type matters, because a real number such as 2.5
        // under this key makes a whole load fail.
        QCOMPARE(readFile(prefFile()), QByteArray(R"({"karvest.playingSoundMode":3})"));
        QCOMPARE(notifier().playingSoundMode(), qint64(3));
    }

    void savesFailOnAnInvalidFileAndLeaveItAlone()
    {
        const QByteArray broken = R"({"karvest.qari":"torvani", "karvest.fontSize": 2)";
        writeFile(prefFile(), broken);
        // The values are assigned by position: three texts, size, dark mode and sound mode. A
        // member inserted among these in SettingInfo would shift them. The record itself is valid,
        // so the failures below can come only from the file.
        auto info =
            std::make_shared<SettingInfo>(SettingInfo{"torvani", "vazir", "nabi", 18.0, false, 1});
        QVERIFY(!run(settingRepository().saveSetting(info)));
        QVERIFY(!run(settingRepository().saveFontSize(30.0)));
        QVERIFY(!run(settingRepository().savePlayingSoundMode(2)));
        QCOMPARE(readFile(prefFile()), broken);
        // A failed save publishes nothing, so the notifier is still as empty as init left it.
        QVERIFY(!notifier().hasValue());
    }

    void saveWhoseFileWriteFailsReturnsFalseWithoutReloading()
    {
        run(settingRepository().loadSetting());
        const SettingInfoPtr before = notifier().value();
        // Puts a plain file where the folder of the preference file would have to be, so the store
        // can no longer write. It comes after the load, which creates nothing on disk.
        writeFile(m_support->path() + "/support", "not a folder");
        QVERIFY(!run(settingRepository().saveFontSize(30.0)));
        QVERIFY(!run(settingRepository().savePlayingSoundMode(2)));
        // A copy is edited here, so that `before` stays unchanged and the check below can tell
        // that the notifier still holds the same record.
        auto info = std::make_shared<SettingInfo>(*before);
        info->arabicFont = QStringLiteral("vazir");
        QVERIFY(!run(settingRepository().saveSetting(info)));
        QCOMPARE(notifier().value(), before);
        // What was written stays in memory and is seen by the next load.
        run(settingRepository().loadSetting());
        QCOMPARE(notifier().fontSize(), 30.0);
        QCOMPARE(notifier().arabicFont(), QStringLiteral("vazir"));
    }
};

// The tests run one after another in a single process, which the shared store and notifier
// require.
QTEST_GUILESS_MAIN(TestSettingRepository)
#include "test_setting_repository.moc"
