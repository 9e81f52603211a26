// The reader's logic object and controller over the real database; audio from a loopback
// HTTP server.
#include "audio_test_server.h"

#include "data/audio_files.h"
#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "data/repository/quran_repository.h"
#include "data/repository/setting_repository.h"
#include "platform/preference_store.h"
#include "support/gated_repository.h"
#include "support/state_recorder.h"
#include "support/test_support.h"
#include "ui/soureh_text/bloc/soureh_text_bloc.h"
#include "ui/soureh_text/number_choice.h"
#include "ui/soureh_text/soureh_text_controller.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

// A state as text, so a whole sequence compares in one QCOMPARE.
QString describe(const SourehTextState &state)
{
    // The last branch takes whatever alternative is left and reads its message, so a new state
    // without that member does not compile until it gets a branch of its own. Success shows just
    // the number of items, and request numbers are left out; tests read those from the bloc's
    // state.
    return std::visit(
        [](const auto &s) -> QString {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, SourehTextLoading>)
                return QStringLiteral("Loading");
            else if constexpr (std::is_same_v<S, SourehTextSuccess>)
                return QStringLiteral("Success(%1)").arg(s.items.size());
            else if constexpr (std::is_same_v<S, SourehTextError>)
                return QStringLiteral("Error(%1)").arg(s.exception->message);
            else if constexpr (std::is_same_v<S, SourehTextChange>)
                return QStringLiteral("Change(%1)").arg(s.soureh->id);
            else if constexpr (std::is_same_v<S, SourehJuzChanged>)
                return QStringLiteral("Juz(%1:%2)").arg(s.soureh->id).arg(s.ayeNumber);
            else if constexpr (std::is_same_v<S, SourehPageChanged>)
                return QStringLiteral("Page(%1:%2)").arg(s.soureh->id).arg(s.ayeNumber);
            else if constexpr (std::is_same_v<S, DownloadingSound>)
                return QStringLiteral("Downloading(%1)").arg(s.percent);
            else if constexpr (std::is_same_v<S, PlayDownloadedSound>)
                return QStringLiteral("Play(%1)").arg(QFileInfo(s.path).fileName());
            else if constexpr (std::is_same_v<S, SourehSoundError>)
                return QStringLiteral("SoundError(%1,%2)")
                    .arg(s.operation == SoundOperation::Play ? "play" : "all",
                         s.exception->message);
            else
                return QStringLiteral("Alert(%1)").arg(s.message);
        },
        state);
}

using Recorder = testsupport::StateRecorder<SourehTextState, QString>;

// Waits until `count` states that end a handler are in.
bool waitForEnd(Recorder &recorder, int count = 1)
{
    // Counts over everything recorded since the recorder was made, not since the previous call. A
    // test that sends a second event to the same bloc must therefore wait for 2, a third for 3.
    return recorder.waitUntil(
        [&] {
            int ends = 0;
            // Downloading and the "preparing" alert are steps on the way and do not count. Of the
            // alerts, only the one saying that all ayahs are downloaded ends a handler.
            for (const QString &s : recorder.states)
                ends += s.startsWith("Success") || s.startsWith("Error") || s.startsWith("Change")
                                || s.startsWith("Juz") || s.startsWith("Page")
                                || s.startsWith("Play") || s.startsWith("SoundError")
                                || s == QStringLiteral("Alert(تمام آیات باموفقیت دانلود شده اند)")
                            ? 1
                            : 0;
            return ends >= count;
        },
        15000);
}

// Both numbers are padded to three digits: surah 2, ayah 255 gives 002255.mp3.
QString mp3Name(int surah, int aye)
{
    return QStringLiteral("%1%2.mp3")
        .arg(surah, 3, 10, QLatin1Char('0'))
        .arg(aye, 3, 10, QLatin1Char('0'));
}

} // namespace

class TestSourehText : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempAppSupport> m_support;
    // One server lives through all tests, with the responses set on it. The tests that count
    // requests use ayahs no other test asks for: 2:255 and surahs 108 and 112.
    std::unique_ptr<AudioTestServer> m_server;

    SourehPtr soureh(std::int64_t id)
    {
        return testsupport::await(quranRepository().getSourehById(id));
    }
    // In ayah order from 1, so the index is one less than the ayah number: at(254) is ayah 255.
    std::vector<SourehItemPtr> ayahs(std::int64_t id)
    {
        return testsupport::await(quranRepository().getSourehItems(soureh(id)));
    }
    // Where a downloaded recitation is stored. Tests write a file here beforehand to make an ayah
    // count as present. The torvani folder matches the qari preference set in init.
    QString recitationPath(int surah, int aye)
    {
        return QDir(m_support->path())
            .filePath(QStringLiteral("support/torvani/") + mp3Name(surah, aye));
    }
    // The path on the server for the same file name; responses are set and requests counted under
    // it.
    QString recitationUrl(int surah, int aye)
    {
        return QStringLiteral("/quran/torvani/") + mp3Name(surah, aye);
    }

private Q_SLOTS:
    // The server must be listening before init runs, since init puts its host into the
    // preferences.
    void initTestCase()
    {
        testsupport::registerAssets();
        m_server = std::make_unique<AudioTestServer>();
        QVERIFY(m_server->isListening());
    }

    // Every test and data row starts with an application folder of its own. The preferences are
    // set before loadSetting is awaited, so the settings are loaded with the test values in place.
    void init()
    {
        m_support = std::make_unique<testsupport::TempAppSupport>();
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationHost"),
                                                      m_server->host()));
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("qari"),
                                                      QStringLiteral("torvani")));
        // Nothing but the loopback server.
        QVERIFY(
            PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"), QString()));
        testsupport::await(settingRepository().loadSetting());
    }

    // Runs after a failed test too. A preference changed inside a test, such as the closed port in
    // audioFailuresGiveTheirMessages, does not stay for the next one.
    void cleanup()
    {
        m_support.reset();
        PreferenceStore::reset();
    }

    // 1/8 is 12.5 and 5/8 is 62.5; rounding halves to the even number would give 12 and 62, so
    // these rows tell the two rules apart. A total of 0 or -1 gives -1, the value for "no
    // percentage", and with 0 there is no division by zero.
    void percentagesRoundHalvesAwayFromZero_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("percent");
        QTest::newRow("a third") << qint64(1) << qint64(3) << qint64(33);
        QTest::newRow("an eighth, half up") << qint64(1) << qint64(8) << qint64(13);
        QTest::newRow("five eighths, half up") << qint64(5) << qint64(8) << qint64(63);
        QTest::newRow("nothing yet") << qint64(0) << qint64(1000) << qint64(0);
        QTest::newRow("all") << qint64(1000) << qint64(1000) << qint64(100);
        QTest::newRow("unknown total") << qint64(500) << qint64(-1) << qint64(-1);
        QTest::newRow("empty body") << qint64(0) << qint64(0) << qint64(-1);
    }
    void percentagesRoundHalvesAwayFromZero()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(qint64, percent);
        QCOMPARE(SourehTextBloc::percentOf(received, total), percent);
    }

    // The meaning of "from" depends on the kind: a surah number for 0 to 2, a juz for 3 and a page
    // for 4. The error rows lie just outside the ranges of 114 surahs, 30 juz and 604 pages.
    void loadingAndMoving_data()
    {
        QTest::addColumn<int>("kind"); // 0 start, 1 previous, 2 next, 3 juz, 4 page
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("surah 2") << 0 << 2 << QStringList{"Loading", "Success(286)"};
        QTest::newRow("next of 2") << 2 << 2 << QStringList{"Loading", "Change(3)"};
        QTest::newRow("previous of 2") << 1 << 2 << QStringList{"Loading", "Change(1)"};
        QTest::newRow("next of 114")
            << 2 << 114 << QStringList{"Loading", "Error(خطا در بارگیری متن سوره)"};
        QTest::newRow("previous of 1")
            << 1 << 1 << QStringList{"Loading", "Error(خطا در بارگیری متن سوره)"};
        QTest::newRow("juz 1") << 3 << 1 << QStringList{"Loading", "Juz(1:1)"};
        QTest::newRow("juz 2 begins mid-surah") << 3 << 2 << QStringList{"Loading", "Juz(2:142)"};
        QTest::newRow("juz 31") << 3 << 31 << QStringList{"Loading", "Error(خطا در تغییر جز)"};
        QTest::newRow("page 42 begins mid-surah")
            << 4 << 42 << QStringList{"Loading", "Page(2:253)"};
        QTest::newRow("page 605") << 4 << 605 << QStringList{"Loading", "Error(خطا در تغییر صفحه)"};
    }
    void loadingAndMoving()
    {
        QFETCH(int, kind);
        QFETCH(int, from);
        QFETCH(QStringList, states);
        auto bloc = std::make_shared<SourehTextBloc>(quranRepository());
        // Attached before the event is added, so that the first state, Loading, is recorded as
        // well.
        Recorder recorder(*bloc, describe);
        switch (kind) {
        case 0:
            bloc->add(SourehTextStarted{soureh(from)});
            break;
        case 1:
            bloc->add(SourehTextPreviousClick{soureh(from)});
            break;
        case 2:
            bloc->add(SourehTextNextClick{soureh(from)});
            break;
        case 3:
            bloc->add(OnJuzChanged{from});
            break;
        case 4:
            bloc->add(OnPageChanged{from});
            break;
        }
        QVERIFY(waitForEnd(recorder));
        // The whole list is compared, so a missing Loading or an extra state before the end fails
        // as well.
        QCOMPARE(recorder.states, states);
    }

    void playingAPresentFileShowsNoPercentage()
    {
        // The content is no audio at all: being there is enough for the file to be played.
        testsupport::writeFile(recitationPath(2, 255), "already here");
        auto bloc = std::make_shared<SourehTextBloc>(quranRepository());
        Recorder recorder(*bloc, describe);
        const auto items = ayahs(2);
        bloc->add(PlaySound{soureh(2), items.at(254), false, 7});
        QVERIFY(waitForEnd(recorder));
        // Downloading(-1) comes even when the file is present; -1 means that there is no
        // percentage to show.
        QCOMPARE(recorder.states, (QStringList{"Downloading(-1)", "Play(002255.mp3)"}));
        // The number given in PlaySound comes back with the result, which ties the answer to its
        // request.
        QCOMPARE(std::get<PlayDownloadedSound>(bloc->state()).request, std::uint64_t(7));
        QCOMPARE(m_server->requestCount(recitationUrl(2, 255)), 0);
    }

    void playingDownloadsWithProgressWhenTheSizeIsKnown_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("known size") << false;
        QTest::newRow("unknown size") << true;
    }
    void playingDownloadsWithProgressWhenTheSizeIsKnown()
    {
        QFETCH(bool, chunked);
        AudioTestServer::Response response;
        // The body is 40003 bytes, sent in four pieces so that progress can be reported on the
        // way.
        response.body = "ID3" + QByteArray(40000, 'x');
        response.pieces = 4;
        response.length = chunked ? AudioTestServer::Response::Length::Chunked
                                  : AudioTestServer::Response::Length::Known;
        m_server->setResponse(recitationUrl(1, 3), response);
        auto bloc = std::make_shared<SourehTextBloc>(quranRepository());
        Recorder recorder(*bloc, describe);
        bloc->add(PlaySound{soureh(1), ayahs(1).at(2), false, 1});
        QVERIFY(waitForEnd(recorder));
        QCOMPARE(recorder.states.first(), QStringLiteral("Downloading(-1)"));
        QCOMPARE(recorder.states.last(), QStringLiteral("Play(001003.mp3)"));
        // Cuts off the first and the last state, which are checked above: of five states, mid(1,
        // 3) leaves the three in between.
        const QStringList percents = recorder.states.mid(1, recorder.states.size() - 2);
        // A chunked response does not announce its length, so nothing may follow the initial -1
        // until the file plays.
        if (chunked) {
            QVERIFY2(percents.isEmpty(), qPrintable(percents.join(' ')));
        } else {
            // How many percentages arrive depends on how the data comes in, so only the final 100
            // is fixed.
            QVERIFY(!percents.isEmpty());
            QCOMPARE(percents.last(), QStringLiteral("Downloading(100)"));
        }
        // The stored file must hold the complete body, not just the first pieces.
        QCOMPARE(testsupport::readFile(recitationPath(1, 3)), response.body);
    }

    // Four failures in a row on one bloc, which also shows that it goes on working after an error.
    // The count passed to waitForEnd grows from 1 to 4 with them.
    void audioFailuresGiveTheirMessages()
    {
        AudioTestServer::Response missing;
        missing.status = 404;
        m_server->setResponse(recitationUrl(1, 4), missing);
        AudioTestServer::Response accepted;
        // 202 is a success status and has a body, yet it must be reported as a failed download
        // rather than played.
        accepted.status = 202;
        accepted.body = "later";
        m_server->setResponse(recitationUrl(1, 5), accepted);
        auto bloc = std::make_shared<SourehTextBloc>(quranRepository());
        Recorder recorder(*bloc, describe);
        const auto items = ayahs(1);
        bloc->add(PlaySound{soureh(1), items.at(3), false, 1});
        QVERIFY(waitForEnd(recorder));
        bloc->add(PlaySound{soureh(1), items.at(4), false, 2});
        QVERIFY(waitForEnd(recorder, 2));
        // The filter drops the Downloading states between the two errors.
        QCOMPARE(recorder.states.filter("SoundError"),
                 (QStringList{"SoundError(play,فایل صوتی این آیه روی سرور پیدا نشد)",
                              "SoundError(play,خطا در دانلود صوت)"}));
        QCOMPARE(std::get<SourehSoundError>(bloc->state()).request, std::uint64_t(2));

        // Nothing listening: the two connection messages.
        QTcpServer probe;
        // Port 0 lets the system pick a free port. Once the probe is closed nothing listens there,
        // so connections to it are refused.
        probe.listen(QHostAddress::LocalHost, 0);
        const QString closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        // Changed while the bloc exists: the next request must go to the new host without a new
        // bloc.
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationHost"), closed));
        // Ayah 6 has not been asked for in this test, so no earlier answer can stand in for the
        // connection.
        bloc->add(PlaySound{soureh(1), items.at(5), false, 3});
        QVERIFY(waitForEnd(recorder, 3));
        QCOMPARE(recorder.states.last(),
                 QStringLiteral("SoundError(play,خطا در اتصال به اینترنت)"));
        // The same refused connection has a longer message when all ayahs are downloaded than when
        // one is played.
        bloc->add(DownloadAllAudios{soureh(1), items, false});
        QVERIFY(waitForEnd(recorder, 4));
        QCOMPARE(recorder.states.last(),
                 QStringLiteral(
                     "SoundError(all,خطا در اتصال به سرور - لطفا اینترنت خود را بررسی نمایید)"));
    }

    void downloadAllOverPresentFilesDownloadsNothing()
    {
        const auto items = ayahs(108);
        for (const auto &item : items)
            testsupport::writeFile(recitationPath(108, int(item->verse)), "present");
        auto bloc = std::make_shared<SourehTextBloc>(quranRepository());
        Recorder recorder(*bloc, describe);
        bloc->add(DownloadAllAudios{soureh(108), items, false});
        QVERIFY(waitForEnd(recorder));
        // With nothing to fetch, no percentage appears between the start and the closing alert.
        QCOMPARE(recorder.states, (QStringList{"Alert(درحال آماده سازی...)", "Downloading(-1)",
                                               "Alert(تمام آیات باموفقیت دانلود شده اند)"}));
        for (const auto &item : items)
            QCOMPARE(m_server->requestCount(recitationUrl(108, int(item->verse))), 0);
    }

    // The first two ayahs are served and the third gives status 500. The error must be the last
    // state, without the success alert, while the two finished files stay on disk.
    void downloadAllStopsAtTheFailingAyahAndKeepsTheOthers()
    {
        const auto items = ayahs(103); // three ayahs
        AudioTestServer::Response ok;
        ok.body = "ID3 and then the audio";
        m_server->setResponse(recitationUrl(103, 1), ok);
        m_server->setResponse(recitationUrl(103, 2), ok);
        AudioTestServer::Response broken;
        broken.status = 500;
        m_server->setResponse(recitationUrl(103, 3), broken);
        auto bloc = std::make_shared<SourehTextBloc>(quranRepository());
        Recorder recorder(*bloc, describe);
        bloc->add(DownloadAllAudios{soureh(103), items, false});
        QVERIFY(waitForEnd(recorder));
        QCOMPARE(recorder.states.last(),
                 QStringLiteral("SoundError(all,سرور صوت با خطا پاسخ داد)"));
        QVERIFY(
            !recorder.states.contains(QStringLiteral("Alert(تمام آیات باموفقیت دانلود شده اند)")));
        QVERIFY(QFile::exists(recitationPath(103, 1)));
        QVERIFY(QFile::exists(recitationPath(103, 2)));
        QVERIFY(!QFile::exists(recitationPath(103, 3)));
    }

    // Nobody waits for the download of a closed reader: it is aborted, leaves nothing, and
    // no other starts.
    void aClosedReaderAbortsItsDownloadAndStartsNoOther()
    {
        // The response takes about ten seconds, 100 pieces with 100 ms between them, so the reader
        // is closed well before the first file is complete.
        const auto items = ayahs(112);
        AudioTestServer::Response slow;
        slow.body = "ID3" + QByteArray(20000, 'a');
        slow.pieces = 100;
        slow.pauseMs = 100;
        for (const auto &item : items)
            m_server->setResponse(recitationUrl(112, int(item->verse)), slow);
        auto bloc = std::make_shared<SourehTextBloc>(quranRepository());
        Recorder recorder(*bloc, describe);
        bloc->add(DownloadAllAudios{soureh(112), items, false});
        // Makes sure that a download is really under way; closing earlier would leave nothing to
        // abort.
        QTRY_COMPARE(m_server->requestCount(recitationUrl(112, 1)), 1);
        bloc->close();
        // Copied here to show at the end that a closed bloc sends no further state.
        const QStringList atClose = recorder.states;
        bloc.reset(); // the screen drops it; the handler keeps it alive
        // The abort takes effect asynchronously, so the files are looked at only after the last
        // download has ended.
        QTRY_COMPARE(quranRepository().remoteDataSource().downloadsInFlight(), 0);
        QVERIFY(!QFile::exists(recitationPath(112, 1)));
        // The whole folder is checked, so a partial file under another name would be found too.
        QVERIFY(QDir(QFileInfo(recitationPath(112, 1)).path()).isEmpty());
        QCOMPARE(m_server->requestCount(recitationUrl(112, 2)), 0);
        QCOMPARE(recorder.states, atClose);
    }

    // The range is 1 to 604, the pages. whole() cuts the fraction instead of rounding, so 5.7
    // gives 5. Stepping past either end stays there, and setValue clamps as well: 9999 gives 604
    // and -3 gives 1.
    void numberChoiceCutsAndClamps()
    {
        NumberChoice choice;
        choice.setMaximum(604);
        choice.setValue(1);
        choice.decrement();
        QCOMPARE(choice.whole(), 1);
        choice.setValue(5.7);
        QCOMPARE(choice.whole(), 5);
        choice.increment();
        QCOMPARE(choice.whole(), 6);
        choice.setValue(1.5);
        choice.decrement();
        // Compares value(), not whole(), which would hide a fraction left over from 1.5.
        QCOMPARE(choice.value(), 1.0);
        choice.setValue(603.4);
        choice.increment();
        QCOMPARE(choice.whole(), 604);
        choice.increment();
        QCOMPARE(choice.whole(), 604);
        choice.setValue(9999);
        QCOMPARE(choice.whole(), 604);
        choice.setValue(-3);
        QCOMPARE(choice.whole(), 1);
    }
};

// No display is needed, but the downloads and the loopback server do need the event loop of the
// application object.
QTEST_GUILESS_MAIN(TestSourehText)
#include "test_soureh_text.moc"
