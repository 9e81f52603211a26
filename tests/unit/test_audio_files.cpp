// Names, folders, addresses and host settings of recitation audio; error kinds of downloads.
#include "data/api/api_service.h"
#include "data/audio_files.h"
#include "data/repository/setting_repository.h"
#include "platform/preference_store.h"
#include "support/test_support.h"
#include "ui/soureh_text/bloc/soureh_text_bloc.h"
#include "ui/soureh_text/playback/reader_playback.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <utility>

namespace {

// Only the id is set, since file names, folders and addresses are worked out from the surah's
// number.
Soureh soureh(std::int64_t id)
{
    Soureh s;
    s.id = id;
    return s;
}

// The default chapter, 50, is a surah that no test here passes in. A name built from it by mistake
// would show at once, such as 050001.mp3 where 001001.mp3 is expected.
SourehItem aye(std::int64_t verse, std::int64_t chapter = 50)
{
    SourehItem item;
    item.verse = verse;
    item.chapter = chapter;
    return item;
}

// The two address members are left at their defaults. This key is not in the reciter table, so its
// addresses depend on the host entries in the preferences.
const audio::AudioSettings torvani(std::int64_t mode)
{
    return audio::AudioSettings{QStringLiteral("torvani"), mode};
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data", so the two
// must be renamed together. Slots without such a partner run once.
class TestAudioFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also after a failure. The
    // preference store is one shared instance: without the reset, hosts saved by one test would
    // still be there when hostsFromPreferences expects the defaults.
    void cleanup() { PreferenceStore::reset(); }

    void fileNames_data()
    {
        // The column type must match the type in QFETCH exactly, and so must the streamed values.
        // That is why the rows write qint64(1): a plain 1 is an int and would stop the test with a
        // type mismatch.
        QTest::addColumn<qint64>("surah");
        QTest::addColumn<qint64>("verse");
        QTest::addColumn<QString>("name");
        QTest::newRow("1:1") << qint64(1) << qint64(1) << QStringLiteral("001001.mp3");
        QTest::newRow("2:255") << qint64(2) << qint64(255) << QStringLiteral("002255.mp3");
        QTest::newRow("114:6") << qint64(114) << qint64(6) << QStringLiteral("114006.mp3");
        QTest::newRow("9:129") << qint64(9) << qint64(129) << QStringLiteral("009129.mp3");
        QTest::newRow("100:11") << qint64(100) << qint64(11) << QStringLiteral("100011.mp3");
        // Three digits are a minimum width, not a limit: 2 becomes 002, but 1000 and 1234 are
        // joined uncut.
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

    // Mode 1 forces the recitation, mode 2 the translation, and other modes follow what the caller
    // asks. Example: mode 2 with a request for the recitation still gives the translation, unless
    // ignoreSoundMode is set; then the request decides.
    void languageByMode_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<bool>("isTranslation");
        QTest::addColumn<bool>("ignoreSoundMode");
        QTest::addColumn<bool>("translation");
        // Each pass adds five rows with the mode in force and four with it ignored, so 18 in
        // total. The text in "what" keeps the row names of the two passes apart.
        for (bool asks : {false, true}) {
            const char *what = asks ? "asks translation" : "asks recitation";
            QTest::addRow("mode 1, %s", what) << qint64(1) << asks << false << false;
            QTest::addRow("mode 2, %s", what) << qint64(2) << asks << false << true;
            QTest::addRow("mode 3, %s", what) << qint64(3) << asks << false << asks;
            QTest::addRow("mode 4, %s", what) << qint64(4) << asks << false << asks;
            // A mode outside 1 to 4 is not an error; it follows the request like 3 and 4.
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

    // The order matters: the checks for "no source" come before the hosts are saved, and
    // everything after them relies on both hosts being set.
    void addressesAndPathsOfTheServer()
    {
        testsupport::TempAppSupport support;
        // The paths are compared as text, so the expected root needs the platform's own
        // separators; a forward slash left in it would fail on Windows.
        const QString root = QDir::toNativeSeparators(support.path() + QStringLiteral("/support"));
        const QString sep = QDir::separator();
        // Without host entries the build has no server of its own: no source.
        QVERIFY(audio::candidates(torvani(1), soureh(1), aye(1), false, false).empty());
        // The same situation is reported in two ways: candidates returns an empty list, while
        // getDownloadURL, which must return one address, throws.
        QVERIFY_THROWS_EXCEPTION(
            NoAudioSourceError, audio::getDownloadURL(torvani(1), soureh(1), aye(1), false, false));
        // The result of saving is checked here, so that a failed write is not mistaken later for a
        // wrongly built address.
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationHost"),
                                                      QStringLiteral("rec.test")));
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("translationHost"),
                                                      QStringLiteral("tr.test")));

        // The recitation: plain HTTP, reciter in the path, same address in modes 1, 3 and 4.
        for (qint64 mode : {1, 3, 4}) {
            // Mode 2 is left out of the loop because it would turn this request for the recitation
            // into the translation.
            QCOMPARE(audio::getDownloadURL(torvani(mode), soureh(1), aye(1), false, false),
                     QStringLiteral("http://rec.test/quran/torvani/001001.mp3"));
            // Files from the server lie directly in the reciter's folder. Archive and fallback
            // files get one more folder level, named after their source; see
            // sourcesInFallbackOrder.
            QCOMPARE(audio::getFileURL(torvani(mode), soureh(1), aye(1), false, false),
                     root + sep + QStringLiteral("torvani") + sep + QStringLiteral("001001.mp3"));
        }
        // The translation: HTTPS, its own folder.
        QCOMPARE(audio::getDownloadURL(torvani(2), soureh(2), aye(255), false, false),
                 QStringLiteral("https://tr.test/quran/darvelintarjome/002255.mp3"));
        // Here the request selects the translation, since mode 3 leaves the choice to the caller.
        // The local folder is "translation", whatever the folder in the address is called.
        QCOMPARE(audio::getFileURL(torvani(3), soureh(2), aye(255), true, false),
                 root + sep + QStringLiteral("translation") + sep + QStringLiteral("002255.mp3"));
        // Another key the archive does not know goes to the server too.
        const audio::AudioSettings other{QStringLiteral("qari_2-b"), 1};
        // The translation is asked for, but mode 1 overrides that, so the address is on the
        // recitation host. The key also shows that digits, an underscore and a hyphen are allowed.
        QCOMPARE(audio::getDownloadURL(other, soureh(3), aye(4), true, false),
                 QStringLiteral("http://rec.test/quran/qari_2-b/003004.mp3"));
        // Working out an address downloads nothing, so the file is still absent, and that is a
        // plain false rather than an exception.
        QVERIFY(!audio::fileExists(other, soureh(3), aye(4), true, false));
    }

    void hostsFromPreferences()
    {
        testsupport::TempAppSupport support;
        QCOMPARE(audio::recitationHost(), audio::defaultRecitationHost());
        QCOMPARE(audio::translationHost(), audio::defaultTranslationHost());
        // The build's default is no server (placeholders under example names count as none).
        QCOMPARE(audio::defaultRecitationHost(), QString());

        // A host entry may carry a port, and an IPv6 host keeps its brackets; both go into the
        // address as written.
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationHost"),
                                                      QStringLiteral("audio.test:8080")));
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("translationHost"),
                                                      QStringLiteral("[::1]:8443")));
        QCOMPARE(audio::getDownloadURL(torvani(1), soureh(1), aye(1), false, false),
                 QStringLiteral("http://audio.test:8080/quran/torvani/001001.mp3"));
        // The last argument makes the call ignore mode 1, which would otherwise choose the
        // recitation host.
        QCOMPARE(audio::getDownloadURL(torvani(1), soureh(1), aye(1), true, true),
                 QStringLiteral("https://[::1]:8443/quran/darvelintarjome/001001.mp3"));

        // A value that would add a user, a path or a query to the address is refused.
        for (const QString &bad :
             {QStringLiteral("evil.test/x?"), QStringLiteral("user@audio.test"),
              QStringLiteral("audio.test#"), QStringLiteral("a b")}) {
            // The store accepts such a value; it is refused only when an address is built from it.
            // Example: with "evil.test/x?" the rest of the address, /quran/torvani/001001.mp3,
            // would become a query.
            QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationHost"), bad));
            // A malformed host gives DataError, so it is not treated like a missing host, which
            // gives NoAudioSourceError.
            QVERIFY_THROWS_EXCEPTION(
                DataError, audio::getDownloadURL(torvani(1), soureh(1), aye(1), false, false));
        }
    }

    void baseAddressChecks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("checked"); // empty: refused
        // The closing slash is added because file names are appended directly: without it, torvani
        // and 001001.mp3 would run together as torvani001001.mp3.
        QTest::newRow("path without closing slash") << "http://audio.test/quran/torvani"
                                                    << "http://audio.test/quran/torvani/";
        // An address that already ends in a slash comes back unchanged, not with a second one.
        QTest::newRow("https with path") << "https://everyayah.com/data/"
                                         << "https://everyayah.com/data/";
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
        // A file name appended to this address would land in the query, as in ?x=1001001.mp3, and
        // not in the path.
        QTest::newRow("query") << "http://audio.test/a/?x=1"
                               << "";
        QTest::newRow("fragment") << "http://audio.test/a/#f"
                                  << "";
        QTest::newRow("no scheme") << "audio.test/a/"
                                   << "";
        QTest::newRow("no host") << "http:///a/"
                                 << "";
        QTest::newRow("space") << "http://audio.test/a b/"
                               << "";
    }
    void baseAddressChecks()
    {
        QFETCH(QString, value);
        QFETCH(QString, checked);
        // An empty expectation marks a refusal. The return keeps such a row from reaching the
        // comparison below, where the call would throw again.
        if (checked.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DataError, audio::checkedBaseUrl(value));
            return;
        }
        QCOMPARE(audio::checkedBaseUrl(value), checked);
    }

    void reciterTable()
    {
        const auto &table = audio::reciters();
        // A lower bound, so that reciters can be added without touching this test.
        QVERIFY(table.size() >= 6);
        QSet<QString> keys;
        for (const audio::Reciter &reciter : table) {
            // The key is also used as a folder name on disk, so the table keeps to small Latin
            // letters.
            QVERIFY2(QRegularExpression("^[a-z]+$").match(reciter.key).hasMatch(),
                     qPrintable(reciter.key));
            QVERIFY(!reciter.name.isEmpty());
            // The key of the app's own server must stay out of the table.
            QVERIFY(reciter.key != audio::serverReciterKey);
            // Both or neither: the fallback address contains the bitrate and the edition, as in
            // 128/ar.alafasy/1.mp3, so one without the other cannot form it.
            QVERIFY(reciter.fallbackEdition.isEmpty() == (reciter.fallbackBitrate == 0));
            // Pointers are compared, so the lookup must return the table's own entry and not a
            // copy. It also fails for one of two entries that share a key.
            QCOMPARE(audio::findReciter(reciter.key), &reciter);
            keys << reciter.key;
        }
        QCOMPARE(keys.size(), int(table.size()));
        // The folders of the issue, each once.
        QStringList folders;
        for (const audio::Reciter &reciter : table)
            folders << reciter.archiveFolder;
        for (const char *folder :
             {"Alafasy_128kbps", "Parhizgar_48kbps", "Karim_Mansoori_40kbps", "Husary_128kbps",
              "Abdul_Basit_Murattal_192kbps", "Minshawy_Murattal_128kbps"})
            QCOMPARE(folders.count(QString::fromLatin1(folder)), 1);
        QCOMPARE(audio::findReciter(QStringLiteral("alafasy"))->fallbackEdition,
                 QStringLiteral("ar.alafasy"));
        // A real reciter by default, the same in the settings' defaults.
        QVERIFY(audio::findReciter(audio::defaultReciterKey()));
        // Two separate definitions of the same default; changing only one of them fails here.
        QCOMPARE(settingdefaults::qari, audio::defaultReciterKey());
        QVERIFY(!audio::findReciter(QStringLiteral("torvani")));
    }

    // Ayahs are counted through from the first surah, and the fallback addresses use this number.
    // Surah 1 has 7 ayahs, so 2:1 is 8 and 2:255 is 7 + 255 = 262.
    void globalAyahNumbers()
    {
        QCOMPARE(audio::globalAyahNumber(1, 1), 1);
        QCOMPARE(audio::globalAyahNumber(1, 7), 7);
        QCOMPARE(audio::globalAyahNumber(2, 1), 8);
        QCOMPARE(audio::globalAyahNumber(2, 255), 262);
        QCOMPARE(audio::globalAyahNumber(108, 2), 6206);
        QCOMPARE(audio::globalAyahNumber(114, 6), 6236);
        // Pairs that do not exist give 0, which is free because counting starts at 1. The pair 1:8
        // matters most: simply adding up would give 8, the number of 2:1.
        for (auto [s, v] :
             std::initializer_list<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 8}, {114, 7}, {115, 1}})
            QCOMPARE(audio::globalAyahNumber(s, v), 0);
    }

    // Every source of a reciter and of the translation: address and folder, in the order
    // they are tried.
    void sourcesInFallbackOrder_data()
    {
        QTest::addColumn<QString>("qari");
        QTest::addColumn<bool>("translation");
        QTest::addColumn<qint64>("surah");
        QTest::addColumn<qint64>("verse");
        QTest::addColumn<QStringList>("urls");
        const QString a = "http://a.test/data/", f = "http://f.test/audio/";
        // The two sources name the same ayah differently: the archive by surah and verse, the
        // fallback by bitrate, edition and running number.
        QTest::newRow("alafasy 1:1")
            << "alafasy" << false << qint64(1) << qint64(1)
            << QStringList{a + "Alafasy_128kbps/001001.mp3", f + "128/ar.alafasy/1.mp3"};
        QTest::newRow("husary 2:255")
            << "husary" << false << qint64(2) << qint64(255)
            << QStringList{a + "Husary_128kbps/002255.mp3", f + "128/ar.husary/262.mp3"};
        QTest::newRow("minshawi 114:6") << "minshawi" << false << qint64(114) << qint64(6)
                                        << QStringList{a + "Minshawy_Murattal_128kbps/114006.mp3",
                                                       f + "128/ar.minshawi/6236.mp3"};
        // This reciter has no fallback edition, so one source is left even though a fallback
        // address is set.
        QTest::newRow("mansoori has no fallback")
            << "mansoori" << false << qint64(2) << qint64(255)
            << QStringList{a + "Karim_Mansoori_40kbps/002255.mp3"};
        // The translation comes from its own archive folder, whichever reciter is chosen, and has
        // no second source.
        QTest::newRow("translation 114:6")
            << "alafasy" << true << qint64(114) << qint64(6)
            << QStringList{a + "translations/Fooladvand_Hedayatfar_40Kbps/114006.mp3"};
        // Both addresses are set, but they serve only reciters in the table; this key needs a host
        // entry, and there is none.
        QTest::newRow("torvani without its server")
            << "torvani" << false << qint64(1) << qint64(1) << QStringList{};
    }
    void sourcesInFallbackOrder()
    {
        QFETCH(QString, qari);
        QFETCH(bool, translation);
        QFETCH(qint64, surah);
        QFETCH(qint64, verse);
        QFETCH(QStringList, urls);
        testsupport::TempAppSupport support;
        const QString root = QDir::toNativeSeparators(support.path() + QStringLiteral("/support"));
        const QString sep = QDir::separator();
        // The archive address lacks its closing slash on purpose of the expected values above,
        // which contain it: candidates must add it.
        const audio::AudioSettings settings{qari, 1, "http://a.test/data", "http://f.test/audio/"};
        // The last argument switches the mode off. Otherwise mode 1 would turn the translation row
        // into a recitation.
        const auto found =
            audio::candidates(settings, soureh(surah), aye(verse), translation, true);
        QStringList got;
        for (const audio::AudioCandidate &c : found) {
            got << c.url;
            // Each source's own folder inside the reciter's (or the translation's) folder,
            // under the ayah's usual name.
            const QString base = c.url.left(c.url.lastIndexOf(QLatin1Char('/')) + 1);
            // The local name is built from surah and verse even for the fallback: 262.mp3 is
            // stored as 002255.mp3. Only the source folder then keeps the two recordings of one
            // ayah apart.
            QCOMPARE(c.path, root + sep + (translation ? QStringLiteral("translation") : qari) + sep
                                 + audio::sourceFolderName(base) + sep
                                 + audio::getMp3FileName(soureh(surah), aye(verse)));
        }
        // The whole lists are compared, so a missing source, an extra one or a changed order
        // fails. This also covers the row with no sources, where the loop does not run.
        QCOMPARE(got, urls);
        // With no source getDownloadURL throws, so it is asked only when there is a first address
        // to return.
        if (!urls.isEmpty())
            QCOMPARE(audio::getDownloadURL(settings, soureh(surah), aye(verse), translation, true),
                     urls.first());
    }

    // Counts candidates and collects their folders in a set; the two numbers agree only if no two
    // sources share a folder.
    void sourceFoldersAreDistinct()
    {
        testsupport::TempAppSupport support;
        QSet<QString> folders;
        int count = 0;
        for (const audio::Reciter &reciter : audio::reciters()) {
            const audio::AudioSettings settings{reciter.key, 1, "http://a.test/", "http://f.test/"};
            for (const auto &c : audio::candidates(settings, soureh(1), aye(1), false, false)) {
                folders << QFileInfo(c.path).path();
                ++count;
            }
        }
        // The same reciter under other base addresses must get new folders, so that files kept
        // from the earlier addresses are not taken for the new source's.
        const audio::AudioSettings other{"alafasy", 1, "http://b.test/", "http://g.test/"};
        for (const auto &c : audio::candidates(other, soureh(1), aye(1), false, false)) {
            folders << QFileInfo(c.path).path();
            ++count;
        }
        QCOMPARE(folders.size(), count);
        // These differ from the first only in scheme, letter case, port or depth, and each
        // difference must change the folder name.
        const QStringList bases = {"http://a.test/r/", "https://a.test/r/", "http://a.test/R/",
                                   "http://a.test:81/r/", "http://a.test/r/x/"};
        QSet<QString> names;
        for (const QString &base : bases)
            names << audio::sourceFolderName(base);
        QCOMPARE(names.size(), bases.size());
    }

    void archiveAddressesComeFromThePreferences()
    {
        testsupport::TempAppSupport support;
        QCOMPARE(audio::currentSettings().archiveUrl,
                 QStringLiteral("https://everyayah.com/data/"));
        QCOMPARE(audio::currentSettings().fallbackUrl,
                 QStringLiteral("https://cdn.islamic.network/quran/audio/"));
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"),
                                                      QStringLiteral("http://a.test/r/")));
        // A saved empty value is kept as it is and turns the source off; the default address
        // applies only when there is no entry.
        QVERIFY(
            PreferenceStore::instance().setString(QStringLiteral("audioFallbackUrl"), QString()));
        QCOMPARE(audio::currentSettings().archiveUrl, QStringLiteral("http://a.test/r/"));
        QCOMPARE(audio::currentSettings().fallbackUrl, QString());
        // Both off: the default reciter has no source.
        QVERIFY(
            PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"), QString()));
        audio::AudioSettings settings = audio::currentSettings();
        // The reciter comes from the shared notifier, which another test may have filled, so it is
        // set here to one known to be in the table.
        settings.qari = audio::defaultReciterKey();
        // The local path depends on the source too, so without a source even getFileURL throws.
        QVERIFY_THROWS_EXCEPTION(NoAudioSourceError,
                                 audio::getFileURL(settings, soureh(1), aye(1), false, false));
    }

    void reciterKeyMustBeAPlainName()
    {
        testsupport::TempAppSupport support;
        // The key becomes part of a path and of an address: ".." would climb out of the audio
        // folder, a slash or backslash would add a level, and "C:x" names a drive on Windows.
        for (const QString &bad :
             {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
              QStringLiteral("C:x"), QStringLiteral("tor vani"), QString()}) {
            const audio::AudioSettings settings{bad, 1};
            QVERIFY_THROWS_EXCEPTION(DataError,
                                     audio::getFileURL(settings, soureh(1), aye(1), false, false));
            QVERIFY_THROWS_EXCEPTION(
                DataError, audio::getDownloadURL(settings, soureh(1), aye(1), false, false));
            // The translation does not use the key.
            QVERIFY(PreferenceStore::instance().setString(QStringLiteral("translationHost"),
                                                          QStringLiteral("tr.test")));
            // Both flags are needed: without the second, mode 1 would choose the recitation and
            // the bad key would be refused.
            QVERIFY(!audio::getFileURL(settings, soureh(1), aye(1), true, true).isEmpty());
        }
    }

    void settingsComeFromTheNotifier()
    {
        // The notifier is shared by the whole process. With nothing in it, currentSettings falls
        // back to the setting defaults.
        settingChangeNotifier().setValue(nullptr);
        QCOMPARE(audio::currentSettings().qari, settingdefaults::qari);
        QCOMPARE(audio::currentSettings().playingSoundMode, settingdefaults::playingSoundMode);
        auto info = std::make_shared<SettingInfo>();
        info->qari = QStringLiteral("other");
        info->playingSoundMode = 4;
        settingChangeNotifier().setValue(info);
        // The key is passed on even though it is not in the reciter table; currentSettings does
        // not check it.
        QCOMPARE(audio::currentSettings().qari, QStringLiteral("other"));
        QCOMPARE(audio::currentSettings().playingSoundMode, qint64(4));
    }

    // Each cause its own Persian sentence; the original connection sentence for the network
    // only.
    void messagesNameTheCause()
    {
        using K = DownloadError::Kind;
        const QString connection = SourehTextBloc::playConnectionError;
        // The parameter is generic so that make_exception_ptr stores the error's exact type;
        // through a base class type it would be sliced and the cause lost.
        auto message = [&](auto error) {
            return SourehTextBloc::soundMessage(std::make_exception_ptr(error), connection);
        };
        QCOMPARE(connection, QStringLiteral("خطا در اتصال به اینترنت"));
        QCOMPARE(message(DownloadError(K::ConnectionError, "")), connection);
        QCOMPARE(message(DownloadError(K::ConnectionTimeout, "")), connection);
        // The order counts: entries 6 and 7 are compared with fixed sentences below.
        const QStringList others = {
            message(NoAudioSourceError("")),
            message(DownloadError(K::NotFound, "", 404)),
            message(DownloadError(K::ServerError, "", 500)),
            message(DownloadError(K::NotAudio, "", 200)),
            message(AudioStorageError("")),
            ReaderPlayback::noOutputMessage(),
            message(DownloadError(K::Other, "", 403)),
            message(DataError("")),
        };
        QCOMPARE(others.at(6), QStringLiteral("خطا در دانلود صوت"));
        QCOMPARE(others.at(7), QStringLiteral("خطای نامشخص در پخش"));
        QCOMPARE(ReaderPlayback::unplayableMessage(), QStringLiteral("خطای نامشخص در پخش"));
        // Eight causes plus the connection sentence must give nine different texts. The
        // "unplayable" message is not in the list because it shares its text with entry 7.
        QSet<QString> distinct(others.begin(), others.end());
        distinct << connection;
        QCOMPARE(distinct.size(), others.size() + 1);
        for (const QString &m : others)
            QVERIFY(!m.isEmpty());
        // The download-all keeps its own sentence for the network.
        QCOMPARE(SourehTextBloc::soundMessage(
                     std::make_exception_ptr(DownloadError(K::ConnectionTimeout, "")),
                     SourehTextBloc::downloadAllConnectionError),
                 SourehTextBloc::downloadAllConnectionError);
    }

    // Only failures to reach the host or proxy, and timeouts, get a kind of their own, and these
    // are the ones shown with the connection sentence.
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
        // A connection that was made and then closed is not counted as a connection error.
        QTest::newRow("closed") << QNetworkReply::RemoteHostClosedError << K::Other;
        QTest::newRow("cancelled") << QNetworkReply::OperationCanceledError << K::Other;
        QTest::newRow("tls") << QNetworkReply::SslHandshakeFailedError << K::Other;
        // HTTP failures stay Other here: this mapping does not yield NotFound or ServerError, even
        // for the matching network errors.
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

// Starts the tests under a QCoreApplication, so no display is needed. The moc file must be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAudioFiles)
#include "test_audio_files.moc"
