// The settings screen's controller over the real preference file.
#include "common/helper_methods.h"
#include "data/repository/setting_repository.h"
#include "platform/app_support.h"
#include "platform/preference_store.h"
#include "support/test_support.h"
#include "ui/setting/setting_controller.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Drives a SettingController against a preference file in a temporary support folder, then checks
// the file's content, the published settings record, the controller's signals and the snack bar
// texts. The slots share one folder, one file and one process-wide notifier, and Qt Test runs them
// in the order declared, so each starts from what the earlier ones left. The first needs nothing
// published, the second writes and publishes a record, the third saves over it, and the fourth
// leaves broken text in the file. The helpers read the file back as JSON, create files of a chosen
// size and pick one entry from the controller's cache list.
QJsonObject preferenceFile(const testsupport::TempAppSupport &support)
{
    // Text that does not parse gives an empty object, so lookups in it yield undefined values
    // rather than an error.
    return QJsonDocument::fromJson(testsupport::readFile(support.file(PreferenceStore::fileName)))
        .object();
}

// Fills the file with a one-byte character repeated, so the size on disk is exactly the number
// passed and cache totals can be compared to the byte.
void writeBytes(const QString &path, qint64 size)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    testsupport::writeFile(path, QByteArray(size, 'a'));
}

// An unlisted key gives an empty map, in which "bytes" reads as 0 and "size" as an empty string. A
// check on the size text therefore also shows that the entry is listed.
QVariantMap cacheOf(const SettingController &controller, const QString &key)
{
    for (const QVariant &entry : controller.audioCaches()) {
        if (entry.toMap().value("key") == key)
            return entry.toMap();
    }
    return {};
}

} // namespace

class TestSettingScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempAppSupport> m_support;
    // Texts of the snack bars shown, in order. A slot that checks them clears the list just before
    // the action it tests, so messages from earlier slots do not count.
    QStringList m_snackBars;

private Q_SLOTS:
    void initTestCase()
    {
        m_support = std::make_unique<testsupport::TempAppSupport>();
        connect(&SnackBarQueue::instance(), &SnackBarQueue::currentChanged, this, [this] {
            // A change that leaves nothing showing is skipped, so an entry stands for a bar that
            // was really on display.
            if (SnackBarQueue::instance().showing())
                m_snackBars << SnackBarQueue::instance().current();
        });
    }

    // Runs first: nothing has been published in this process yet.
    void withoutSettingsNothingCanBeChosenOrSaved()
    {
        // An empty reciter is the case under test: the load finishes, yet no record is published.
        testsupport::writeFile(m_support->file(PreferenceStore::fileName),
                               R"({"karvest.qari": ""})");
        testsupport::await(settingRepository().loadSetting());
        QVERIFY(!settingChangeNotifier().hasValue());
        SettingController controller;
        QSignalSpy closed(&controller, &SettingController::closeRequested);
        QVERIFY(!controller.hasSettings());
        QCOMPARE(controller.arabicFont(), QStringLiteral("nabi"));
        // With no record behind it the getter still answers "nabi", and the setter drops the
        // choice instead of keeping it for later.
        controller.setArabicFont(QStringLiteral("vazir"));
        QCOMPARE(controller.arabicFont(), QStringLiteral("nabi"));
        controller.save();
        // A signal that must not come cannot be waited for, so a late one gets 50 ms to show up
        // before the count is read.
        QTest::qWait(50);
        QCOMPARE(closed.count(), 0);
        QVERIFY(!controller.saving());
        QCOMPARE(preferenceFile(*m_support).value("karvest.qari").toString(), QString());
        QVERIFY(!preferenceFile(*m_support).contains("karvest.arabicFont"));
    }

    void choicesStayPrivateUntilSaved()
    {
        testsupport::writeFile(
            m_support->file(PreferenceStore::fileName),
            R"({"other": 1, "karvest.qari": "torvani", "karvest.arabicFont": "quranTaha",)"
            R"( "karvest.persianFont": "vazir", "karvest.fontSize": 22.0})");
        // Reset between rewriting the file and loading it, so the load starts from the new text
        // and not from anything held since the previous slot.
        PreferenceStore::reset();
        testsupport::await(settingRepository().loadSetting());
        // Kept to compare identity later: the notifier must still hold this very object, so
        // publishing even an equal copy would fail the check.
        const SettingInfoPtr published = settingChangeNotifier().value();
        QVERIFY(published);
        const QByteArray fileBefore =
            testsupport::readFile(m_support->file(PreferenceStore::fileName));
        {
            // The inner scope destroys the controller before the checks, so they also cover what
            // happens when the screen is left.
            SettingController controller;
            QCOMPARE(controller.arabicFont(), QStringLiteral("quranTaha"));
            QCOMPARE(controller.persianFont(), QStringLiteral("vazir"));
            controller.setArabicFont(QStringLiteral("iransans"));
            controller.setPersianFont(QStringLiteral("nabi"));
            QCOMPARE(controller.arabicFont(), QStringLiteral("iransans"));
            // Left without saving: seen nowhere else.
        }
        QCOMPARE(settingChangeNotifier().value(), published);
        QCOMPARE(published->arabicFont, QStringLiteral("quranTaha"));
        QCOMPARE(settingChangeNotifier().persianFont(), QStringLiteral("vazir"));
        QCOMPARE(testsupport::readFile(m_support->file(PreferenceStore::fileName)), fileBefore);
    }

    void savingWritesTheChoicesAndCloses()
    {
        // Starts from the record and file of the previous slot: torvani, quranTaha, vazir, size 22
        // and no dark mode key, which reads as false.
        SettingController controller;
        QSignalSpy closed(&controller, &SettingController::closeRequested);
        m_snackBars.clear();
        QVERIFY(!controller.darkMode());
        controller.setArabicFont(QStringLiteral("iransans"));
        controller.setDarkMode(true);
        // The choice is already in the controller but must not reach the notifier before save().
        QVERIFY(!settingChangeNotifier().darkMode());
        controller.save();
        QTRY_COMPARE(closed.count(), 1);
        // Read once, without retrying: the file has to hold the choices by the time the close
        // request is seen.
        const QJsonObject file = preferenceFile(*m_support);
        QCOMPARE(file.value("karvest.arabicFont").toString(), QStringLiteral("iransans"));
        // Values that were not changed, and the key "other" that is no setting, must survive the
        // save.
        QCOMPARE(file.value("karvest.persianFont").toString(), QStringLiteral("vazir"));
        QCOMPARE(file.value("karvest.qari").toString(), QStringLiteral("torvani"));
        QCOMPARE(file.value("karvest.darkMode").toBool(), true);
        QCOMPARE(file.value("karvest.fontSize").toDouble(), 22.0);
        QCOMPARE(file.value("other").toInt(), 1);
        QTRY_COMPARE(settingChangeNotifier().arabicFont(), QStringLiteral("iransans"));
        QVERIFY(settingChangeNotifier().darkMode());
        QTRY_COMPARE(m_snackBars, QStringList{QStringLiteral("باموفقیت ذخیره شد")});
    }

    void aFailedWriteSaysSoAndStays()
    {
        SettingController controller;
        QSignalSpy closed(&controller, &SettingController::closeRequested);
        QSignalSpy saving(&controller, &SettingController::savingChanged);
        // Changed by hand into something the store must not overwrite: the write fails.
        testsupport::writeFile(m_support->file(PreferenceStore::fileName), "{ not json");
        m_snackBars.clear();
        controller.setArabicFont(QStringLiteral("vazir"));
        controller.save();
        // The first change marks the start of saving and the second its end, so a count of two
        // means the attempt is over and the missing close request can be judged.
        QTRY_COMPARE(saving.count(), 2);
        QCOMPARE(closed.count(), 0);
        // The unsaved choice stays in the controller after the failure, so the user does not have
        // to pick it again.
        QCOMPARE(controller.arabicFont(), QStringLiteral("vazir"));
        QCOMPARE(testsupport::readFile(m_support->file(PreferenceStore::fileName)),
                 QByteArray("{ not json"));
        QTRY_COMPARE(m_snackBars, QStringList{QStringLiteral("خطا در ذخیره تنظیمات!")});
    }

    // Sizes per reciter (every source's folder) and for the translation; deleting one at
    // the user's request leaves every other folder, whatever a link in it points at, and
    // only the listed folders can be named.
    void audioCachesShowSizesAndDeleteOneFolder()
    {
        const QString support = appsupport::directory();
        // The two folders under alafasy add up to 1572864 + 100 = 1572964 bytes, which is shown as
        // 1.5 megabytes.
        writeBytes(support + "/alafasy/archive-1/001001.mp3", 1536 * 1024);
        writeBytes(support + "/alafasy/fallback-2/1.mp3", 100);
        writeBytes(support + "/translation/archive-1/001001.mp3", 2048);
        writeBytes(support + "/torvani/001001.mp3", 10);
        writeBytes(support + "/elsewhere/keep.mp3", 5);
        // The link leads to a folder holding a 5-byte file. Those bytes must not enter alafasy's
        // total, and deleting alafasy must remove the link but not its target.
        QVERIFY(QFile::link(support + "/elsewhere", support + "/alafasy/link"));
        const QByteArray preferences =
            testsupport::readFile(m_support->file(PreferenceStore::fileName));

        SettingController controller;
        QCOMPARE(cacheOf(controller, "alafasy").value("bytes").toLongLong(), 1536 * 1024 + 100);
        QCOMPARE(cacheOf(controller, "alafasy").value("size").toString(),
                 QStringLiteral("۱٫۵ مگابایت"));
        QCOMPARE(cacheOf(controller, "translation").value("size").toString(),
                 QStringLiteral("۲ کیلوبایت"));
        // A listed reciter without a folder shows a plain zero with no unit.
        QCOMPARE(cacheOf(controller, "husary").value("size").toString(), QStringLiteral("۰"));
        QCOMPARE(cacheOf(controller, "torvani").value("bytes").toLongLong(), 10);

        QSignalSpy changed(&controller, &SettingController::audioCachesChanged);
        m_snackBars.clear();
        // As path parts these keys would mean the parent of the support folder, an existing folder
        // that is not listed, and the support folder itself. None may delete anything, signal a
        // change or show a message.
        for (const QString &key : {QStringLiteral(".."), QStringLiteral("elsewhere"), QString()})
            controller.deleteAudioCache(key);
        QVERIFY(QFile::exists(support + "/elsewhere/keep.mp3"));
        QCOMPARE(changed.count(), 0);
        QTest::qWait(20);
        QCOMPARE(m_snackBars, QStringList());

        controller.deleteAudioCache(QStringLiteral("alafasy"));
        QVERIFY(!QFileInfo::exists(support + "/alafasy"));
        QVERIFY(QFile::exists(support + "/elsewhere/keep.mp3"));
        QVERIFY(QFile::exists(support + "/translation/archive-1/001001.mp3"));
        QVERIFY(QFile::exists(support + "/torvani/001001.mp3"));
        // The preference file lies in the same support folder as the caches, so its bytes are
        // compared too.
        QCOMPARE(testsupport::readFile(m_support->file(PreferenceStore::fileName)), preferences);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(cacheOf(controller, "alafasy").value("bytes").toLongLong(), 0);
        QTRY_COMPARE(m_snackBars, QStringList{SettingController::cacheDeletedMessage});
    }
};

// A core application is enough, since no window is opened. The .moc include after it is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSettingScreen)
#include "test_setting_screen.moc"
