// Names, folders, addresses and host settings of recitation audio; error kinds of downloads.
#include "data/api/api_service.h"
#include "data/audio_files.h"
#include "data/repository/setting_repository.h"
#include "platform/preference_store.h"
#include "support/test_support.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

Soureh soureh(std::int64_t id)
{
    Soureh s;
    s.id = id;
    return s;
}

SourehItem aye(std::int64_t verse, std::int64_t chapter = 50)
{
    SourehItem item;
    item.verse = verse;
    item.chapter = chapter;
    return item;
}

const audio::AudioSettings torvani(std::int64_t mode)
{
    return audio::AudioSettings{QStringLiteral("torvani"), mode};
}

} // namespace

class TestAudioFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { PreferenceStore::reset(); }

    void fileNames_data()
    {
        QTest::addColumn<qint64>("surah");
        QTest::addColumn<qint64>("verse");
        QTest::addColumn<QString>("name");
        QTest::newRow("1:1") << qint64(1) << qint64(1) << QStringLiteral("001001.mp3");
        QTest::newRow("2:255") << qint64(2) << qint64(255) << QStringLiteral("002255.mp3");
        QTest::newRow("114:6") << qint64(114) << qint64(6) << QStringLiteral("114006.mp3");
        QTest::newRow("9:129") << qint64(9) << qint64(129) << QStringLiteral("009129.mp3");
        QTest::newRow("100:11") << qint64(100) << qint64(11) << QStringLiteral("100011.mp3");
        QTest::newRow("longer numbers as they are")
            << qint64(1000) << qint64(1234) << QStringLiteral("10001234.mp3");
    }
    void fileNames()
    {
        QFETCH(qint64, surah);
        QFETCH(qint64, verse);
        QFETCH(QString, name);
        // The ayah's own chapter (50) is not used: the surah passed in decides.
        QCOMPARE(audio::getMp3FileName(soureh(surah), aye(verse)), name);
    }

    void languageByMode_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<bool>("isTranslation");
        QTest::addColumn<bool>("ignoreSoundMode");
        QTest::addColumn<bool>("translation");
        for (bool asks : {false, true}) {
            const char *what = asks ? "asks translation" : "asks recitation";
            QTest::addRow("mode 1, %s", what) << qint64(1) << asks << false << false;
            QTest::addRow("mode 2, %s", what) << qint64(2) << asks << false << true;
            QTest::addRow("mode 3, %s", what) << qint64(3) << asks << false << asks;
            QTest::addRow("mode 4, %s", what) << qint64(4) << asks << false << asks;
            QTest::addRow("mode 7, %s", what) << qint64(7) << asks << false << asks;
            for (qint64 mode : {1, 2, 3, 4})
                QTest::addRow("mode %lld ignored, %s", mode, what) << mode << asks << true << asks;
        }
    }
    void languageByMode()
    {
        QFETCH(qint64, mode);
        QFETCH(bool, isTranslation);
        QFETCH(bool, ignoreSoundMode);
        QFETCH(bool, translation);
        QCOMPARE(audio::languageFor(mode, isTranslation, ignoreSoundMode)
                     == audio::AudioLanguage::Translation,
                 translation);
    }

    void addressesAndPaths()
    {
        testsupport::TempAppSupport support;
        const QString root = QDir::toNativeSeparators(support.path() + QStringLiteral("/support"));
        const QString sep = QDir::separator();

        // The recitation: plain HTTP, reciter in the path, same address in modes 1, 3 and 4.
        for (qint64 mode : {1, 3, 4}) {
            QCOMPARE(audio::getDownloadURL(torvani(mode), soureh(1), aye(1), false, false),
                     QStringLiteral("http://recitation.example.org/quran/torvani/001001.mp3"));
            QCOMPARE(audio::getFileURL(torvani(mode), soureh(1), aye(1), false, false),
                     root + sep + QStringLiteral("torvani") + sep + QStringLiteral("001001.mp3"));
        }
        // The translation: HTTPS, its own folder.
        QCOMPARE(
            audio::getDownloadURL(torvani(2), soureh(2), aye(255), false, false),
            QStringLiteral("https://translation.example.org/quran/darvelintarjome/002255.mp3"));
        QCOMPARE(audio::getFileURL(torvani(3), soureh(2), aye(255), true, false),
                 root + sep + QStringLiteral("translation") + sep + QStringLiteral("002255.mp3"));
        // Another reciter key goes into both.
        const audio::AudioSettings other{QStringLiteral("qari_2-b"), 1};
        QCOMPARE(audio::getDownloadURL(other, soureh(3), aye(4), true, false),
                 QStringLiteral("http://recitation.example.org/quran/qari_2-b/003004.mp3"));
        QVERIFY(
            audio::getFileURL(other, soureh(3), aye(4), true, false)
                .endsWith(sep + QStringLiteral("qari_2-b") + sep + QStringLiteral("003004.mp3")));
        QVERIFY(!audio::fileExists(other, soureh(3), aye(4), true, false));
    }

    void hostsFromPreferences()
    {
        testsupport::TempAppSupport support;
        QCOMPARE(audio::recitationHost(), audio::defaultRecitationHost());
        QCOMPARE(audio::translationHost(), audio::defaultTranslationHost());
        QVERIFY(audio::defaultRecitationHost().endsWith(QStringLiteral(".example.org")));

        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationHost"),
                                                      QStringLiteral("audio.test:8080")));
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("translationHost"),
                                                      QStringLiteral("[::1]:8443")));
        QCOMPARE(audio::getDownloadURL(torvani(1), soureh(1), aye(1), false, false),
                 QStringLiteral("http://audio.test:8080/quran/torvani/001001.mp3"));
        QCOMPARE(audio::getDownloadURL(torvani(1), soureh(1), aye(1), true, true),
                 QStringLiteral("https://[::1]:8443/quran/darvelintarjome/001001.mp3"));

        // A value that would add a user, a path or a query to the address is refused.
        for (const QString &bad :
             {QStringLiteral("evil.test/x?"), QStringLiteral("user@audio.test"),
              QStringLiteral("audio.test#"), QStringLiteral(""), QStringLiteral("a b")}) {
            QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationHost"), bad));
            QVERIFY_THROWS_EXCEPTION(
                DataError, audio::getDownloadURL(torvani(1), soureh(1), aye(1), false, false));
        }
    }

    void baseAddressChecks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("checked"); // empty: refused
        QTest::newRow("path without closing slash") << "http://audio.test/quran/torvani"
                                                    << "http://audio.test/quran/torvani/";
        QTest::newRow("https with path")
            << "https://everyayah.com/data/translations/Fooladvand_Hedayatfar_40Kbps/"
            << "https://everyayah.com/data/translations/Fooladvand_Hedayatfar_40Kbps/";
        QTest::newRow("port") << "http://127.0.0.1:8080/a"
                              << "http://127.0.0.1:8080/a/";
        QTest::newRow("IPv6") << "https://[::1]:8443/x/"
                              << "https://[::1]:8443/x/";
        QTest::newRow("no path") << "http://audio.test"
                                 << "http://audio.test/";
        QTest::newRow("ftp") << "ftp://audio.test/a/"
                             << "";
        QTest::newRow("file") << "file:///tmp/audio/"
                              << "";
        QTest::newRow("user and password") << "http://user:pw@audio.test/a/"
                                           << "";
        QTest::newRow("user") << "https://user@audio.test/a/"
                              << "";
        QTest::newRow("query") << "http://audio.test/a/?x=1"
                               << "";
        QTest::newRow("empty query") << "http://audio.test/a/?"
                                     << "";
        QTest::newRow("fragment") << "http://audio.test/a/#f"
                                  << "";
        QTest::newRow("no scheme") << "audio.test/a/"
                                   << "";
        QTest::newRow("no host") << "http:///a/"
                                 << "";
        QTest::newRow("space") << "http://audio.test/a b/"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void baseAddressChecks()
    {
        QFETCH(QString, value);
        QFETCH(QString, checked);
        if (checked.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DataError, audio::checkedBaseUrl(value));
            return;
        }
        QCOMPARE(audio::checkedBaseUrl(value), checked);
    }

    void baseAddressesReplaceThePrefixAndOwnAFolder()
    {
        testsupport::TempAppSupport support;
        const QString root = QDir::toNativeSeparators(support.path() + QStringLiteral("/support"));
        const QString sep = QDir::separator();
        audio::AudioSettings settings{QStringLiteral("torvani"), 3,
                                      QStringLiteral("http://a.test/r"),
                                      QStringLiteral("https://b.test/t/")};
        QCOMPARE(audio::getDownloadURL(settings, soureh(1), aye(1), false, false),
                 QStringLiteral("http://a.test/r/001001.mp3"));
        QCOMPARE(audio::getDownloadURL(settings, soureh(1), aye(1), true, false),
                 QStringLiteral("https://b.test/t/001001.mp3"));
        QCOMPARE(audio::getFileURL(settings, soureh(1), aye(1), false, false),
                 root + sep + "torvani" + sep + audio::sourceFolderName("http://a.test/r/") + sep
                     + "001001.mp3");
        QCOMPARE(audio::getFileURL(settings, soureh(1), aye(1), true, false),
                 root + sep + "translation" + sep + audio::sourceFolderName("https://b.test/t/")
                     + sep + "001001.mp3");
        // One language with a base address leaves the other on the host entries.
        settings.translationBaseUrl.clear();
        QCOMPARE(
            audio::getDownloadURL(settings, soureh(1), aye(1), true, false),
            QStringLiteral("https://translation.example.org/quran/darvelintarjome/001001.mp3"));
        QCOMPARE(audio::getFileURL(settings, soureh(1), aye(1), true, false),
                 root + sep + "translation" + sep + "001001.mp3");

        // Distinct addresses, distinct folders, also when only the scheme or a letter's case
        // differs.
        const QStringList bases = {"http://a.test/r/",   "https://a.test/r/",
                                   "http://a.test/R/",   "http://a.test:81/r/",
                                   "http://a.test/r/x/", "http://a.test/r_x/"};
        QSet<QString> folders;
        for (const QString &base : bases) {
            const QString folder = audio::sourceFolderName(base);
            QVERIFY2(QRegularExpression("^[A-Za-z0-9._-]+$").match(folder).hasMatch(),
                     qPrintable(folder));
            folders << folder;
        }
        QCOMPARE(folders.size(), bases.size());
        QVERIFY(audio::sourceFolderName("https://everyayah.com/data/Alafasy_128kbps/")
                    .startsWith("everyayah.com_data_Alafasy_128kbps-"));

        // A bad address is refused wherever it would be used.
        settings.recitationBaseUrl = QStringLiteral("http://user@a.test/r/");
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 audio::getDownloadURL(settings, soureh(1), aye(1), false, false));
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 audio::getFileURL(settings, soureh(1), aye(1), false, false));
    }

    void baseAddressesComeFromThePreferences()
    {
        testsupport::TempAppSupport support;
        QCOMPARE(audio::currentSettings().recitationBaseUrl, QString());
        QCOMPARE(audio::currentSettings().translationBaseUrl, QString());
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationBaseUrl"),
                                                      QStringLiteral("http://a.test/r/")));
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("translationBaseUrl"),
                                                      QStringLiteral("https://b.test/t/")));
        QCOMPARE(audio::currentSettings().recitationBaseUrl, QStringLiteral("http://a.test/r/"));
        QCOMPARE(audio::currentSettings().translationBaseUrl, QStringLiteral("https://b.test/t/"));
        // A value of another type counts as unset, as for the host entries.
        QVERIFY(PreferenceStore::instance().setInt(QStringLiteral("recitationBaseUrl"), 5));
        QCOMPARE(audio::currentSettings().recitationBaseUrl, QString());
    }

    void reciterKeyMustBeAPlainName()
    {
        testsupport::TempAppSupport support;
        for (const QString &bad :
             {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
              QStringLiteral("C:x"), QStringLiteral("tor vani"), QString()}) {
            const audio::AudioSettings settings{bad, 1};
            QVERIFY_THROWS_EXCEPTION(DataError,
                                     audio::getFileURL(settings, soureh(1), aye(1), false, false));
            QVERIFY_THROWS_EXCEPTION(
                DataError, audio::getDownloadURL(settings, soureh(1), aye(1), false, false));
            // The translation does not use the key.
            QVERIFY(!audio::getFileURL(settings, soureh(1), aye(1), true, true).isEmpty());
        }
    }

    void settingsComeFromTheNotifier()
    {
        settingChangeNotifier().setValue(nullptr);
        QCOMPARE(audio::currentSettings().qari, settingdefaults::qari);
        QCOMPARE(audio::currentSettings().playingSoundMode, settingdefaults::playingSoundMode);
        auto info = std::make_shared<SettingInfo>();
        info->qari = QStringLiteral("other");
        info->playingSoundMode = 4;
        settingChangeNotifier().setValue(info);
        QCOMPARE(audio::currentSettings().qari, QStringLiteral("other"));
        QCOMPARE(audio::currentSettings().playingSoundMode, qint64(4));
    }

    void networkErrorKinds_data()
    {
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<DownloadError::Kind>("kind");
        using K = DownloadError::Kind;
        QTest::newRow("refused") << QNetworkReply::ConnectionRefusedError << K::ConnectionError;
        QTest::newRow("no host") << QNetworkReply::HostNotFoundError << K::ConnectionError;
        QTest::newRow("network down")
            << QNetworkReply::TemporaryNetworkFailureError << K::ConnectionError;
        QTest::newRow("proxy refused")
            << QNetworkReply::ProxyConnectionRefusedError << K::ConnectionError;
        QTest::newRow("timeout") << QNetworkReply::TimeoutError << K::ConnectionTimeout;
        QTest::newRow("proxy timeout") << QNetworkReply::ProxyTimeoutError << K::ConnectionTimeout;
        QTest::newRow("closed") << QNetworkReply::RemoteHostClosedError << K::Other;
        QTest::newRow("cancelled") << QNetworkReply::OperationCanceledError << K::Other;
        QTest::newRow("tls") << QNetworkReply::SslHandshakeFailedError << K::Other;
        QTest::newRow("404") << QNetworkReply::ContentNotFoundError << K::Other;
        QTest::newRow("500") << QNetworkReply::InternalServerError << K::Other;
    }
    void networkErrorKinds()
    {
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(DownloadError::Kind, kind);
        QCOMPARE(downloadErrorKind(error), kind);
    }
};

QTEST_GUILESS_MAIN(TestAudioFiles)
#include "test_audio_files.moc"
