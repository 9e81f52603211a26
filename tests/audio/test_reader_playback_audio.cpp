// Reader playback end to end: the libmpv player with a silent output, files made here with
// sox and served by HTTP and HTTPS servers on 127.0.0.1, fetched the way the logic object
// fetches them.
#include "audio_test_server.h"

#include "data/audio_files.h"
#include "data/repository/setting_repository.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/audio_engine.h"
#include "platform/audio_player.h"
#include "platform/http_client_factory.h"
#include "platform/preference_store.h"
#include "support/test_support.h"
#include "ui/soureh_text/playback/audio_player_adapter.h"
#include "ui/soureh_text/playback/playback_state.h"
#include "ui/soureh_text/playback/reader_playback.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace std::chrono_literals;

// Plays a three-ayah surah through the real playback object, player and fetch code, with two
// loopback servers standing behind the fetches. Playback asks for a sound through a callback;
// `answer` fetches the file, notes it in a shared timeline and hands the path back, and the
// player's completion signal adds "end". Tests then compare that timeline, the global playback
// state and the servers' request lists with what a mode should give. Servers, certificates and
// tones last for the whole run, while the support folder, preferences and playback object are made
// anew for each test, so a changed response stays in force until it is set again.
class TestReaderPlaybackAudio : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TestCertificates m_certs;
    // Plain HTTP serves the recitation, and the TLS server below serves the translation.
    std::unique_ptr<AudioTestServer> m_http;
    std::unique_ptr<AudioTestServer> m_https;
    std::unique_ptr<testsupport::TempAppSupport> m_support;
    QuranRemoteDataSource m_remote;
    QByteArray m_tone;
    SourehPtr m_surah;
    std::vector<SourehItemPtr> m_items;
    std::unique_ptr<ReaderPlayback> m_playback;
    // Not owned: playback holds the player and may release it at any time, at which point this
    // becomes null.
    QPointer<AudioPlayerAdapter> m_player;
    QStringList
        m_timeline; // "A2" when a file is handed to playback, "end" when the player finished one
    int m_failures = 0;
    QString m_failure; // the message of the last playbackFailed

    // Makes a sine tone of the given length with sox and returns its bytes. The length is part of
    // the file name, so tones of 0.4 and 3 seconds do not overwrite each other.
    QByteArray makeTone(const QString &seconds)
    {
        const QString path = m_dir.filePath(QStringLiteral("tone-%1.mp3").arg(seconds));
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                   QStringLiteral("-c"), QStringLiteral("1"), path, QStringLiteral("synth"),
                   seconds, QStringLiteral("sine"), QStringLiteral("440")});
        // A sox that cannot be started also lands here, since the wait then returns false; qFatal
        // ends the whole run, as no test can do without tones.
        if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
            qFatal("sox failed: %s", sox.readAllStandardError().constData());
        return testsupport::readFile(path);
    }

    // Takes the side from the parent folder and the ayah from the last three digits of the name:
    // translation/108003.mp3 gives "T3", and 108002.mp3 in any other folder gives "A2".
    static QString label(const QString &path)
    {
        const bool translation = QFileInfo(path).dir().dirName() == QLatin1String("translation");
        return (translation ? QStringLiteral("T") : QStringLiteral("A"))
               + QString::number(QFileInfo(path).baseName().right(3).toInt());
    }

    // What the logic object does for PlaySound, with the program's settings and servers.
    QCoro::Task<> answer(SourehItemPtr item, bool isTranslation, quint64 request)
    {
        // The playback object may be destroyed while the fetch is suspended; the guarded pointer
        // turns null then, and the coroutine leaves without touching it.
        QPointer<ReaderPlayback> playback = m_playback.get();
        QString path;
        try {
            path = co_await audio::getPlayingSource(m_remote, audio::currentSettings(),
                                                    isTranslation, {}, m_surah, item);
        } catch (const std::exception &e) {
            // The error is only logged here; the path stays empty, and that is what reports the
            // failure to playback below.
            qWarning("the test's fetch failed: %s", e.what());
        }
        if (!playback)
            co_return;
        if (path.isEmpty()) {
            playback->onSoundError(request);
            co_return;
        }
        // Noted before the handover, so that the label stands ahead of anything playback does with
        // the file. The request number goes back unchanged, which lets playback match the answer
        // to its question.
        m_timeline << label(path);
        playback->onPlayDownloadedSound(path, request);
    }

    // Publishes the settings and sets the mode on the playback object as well. The reciter must
    // agree with the folder that `serve` fills, or the recitation requests would find no response.
    void setMode(qint64 mode)
    {
        auto info = std::make_shared<SettingInfo>();
        info->qari = QStringLiteral("torvani");
        info->arabicFont = QStringLiteral("nabi");
        info->persianFont = QStringLiteral("iransans");
        info->playingSoundMode = mode;
        SettingRepository::settingChangeNotifier().setValue(info);
        m_playback->setMode(mode);
    }

    // Puts one body under the same file name on both servers, so replacing 108001.mp3 changes the
    // recitation and the translation of that ayah together.
    void serve(const QString &name, const QByteArray &body)
    {
        m_http->setResponse(QStringLiteral("/quran/torvani/") + name,
                            AudioTestServer::Response{200, body});
        m_https->setResponse(QStringLiteral("/quran/darvelintarjome/") + name,
                             AudioTestServer::Response{200, body});
    }

    // The playing flag, the playing index and the ayah index in one string: "on 1 1" while the
    // second ayah plays, "off -1 0" when paused on the first.
    static QString stateText()
    {
        const PlaybackState &s = playbackState();
        return QStringLiteral("%1 %2 %3")
            .arg(s.playing() ? "on" : "off")
            .arg(s.playingIndex())
            .arg(s.playingAyeIndex());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AudioPlayer::setAudioOutput(QStringLiteral("null"));
        audioengine::initialize();
        m_certs = TestCertificates::generate(m_dir.path());
        QVERIFY2(m_certs.error.isEmpty(), qPrintable(m_certs.error));
        // The client is given the test's own authority, without which the certificate of the
        // loopback HTTPS server would not verify.
        httpclient::install(
            std::make_unique<MyHttpOverrides>(QList<QSslCertificate>{m_certs.authority}));
        m_http = std::make_unique<AudioTestServer>();
        m_https = std::make_unique<AudioTestServer>(m_certs.server, m_certs.serverKey);
        QVERIFY(m_http->isListening() && m_https->isListening());
        m_tone = makeTone(QStringLiteral("0.4"));
        m_surah = std::make_shared<Soureh>();
        m_surah->id = 108;
        m_surah->verse = 3;
        for (int verse = 1; verse <= 3; ++verse) {
            auto item = std::make_shared<SourehItem>();
            item->chapter = 108;
            item->verse = verse;
            m_items.push_back(item);
            // Surah and padded verse make the name: verse 2 is served as 108002.mp3.
            serve(QStringLiteral("108%1.mp3").arg(verse, 3, 10, QLatin1Char('0')), m_tone);
        }
    }

    void init()
    {
        m_support = std::make_unique<testsupport::TempAppSupport>();
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("recitationHost"),
                                                      m_http->host()));
        QVERIFY(PreferenceStore::instance().setString(QStringLiteral("translationHost"),
                                                      m_https->host()));
        // Only the loopback servers: no archive behind them.
        QVERIFY(
            PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"), QString()));
        // The playback state is shared by the whole process, so what the previous test left is
        // cleared by hand.
        PlaybackState &s = playbackState();
        s.setPlaying(false);
        s.setPlayingIndex(-1);
        s.setPlayingAyeIndex(-1);
        m_timeline.clear();
        m_failures = 0;
        auto send = [this](const SourehItemPtr &item, bool isTranslation, quint64 request,
                           bool prefetch) {
            // Requests to fetch ahead get no answer, so each label in the timeline and each
            // request at a server belongs to a sound that was to be played now.
            if (!prefetch)
                answer(item, isTranslation, request);
        };
        auto factory = [this]() -> std::unique_ptr<PlaybackPlayer> {
            auto player = std::make_unique<AudioPlayerAdapter>();
            m_player = player.get();
            // A completion reported as false leaves no "end", which is how a file that broke off
            // differs from one played through.
            connect(player.get(), &PlaybackPlayer::completion, this, [this](bool completed) {
                if (completed)
                    m_timeline << QStringLiteral("end");
            });
            return player;
        };
        m_playback = std::make_unique<ReaderPlayback>(send, factory);
        // Tight enough that healthy playback would trip it if position or idle were misread.
        m_playback->setWatchdog(50ms, 3000ms);
        m_playback->setSurah(m_surah);
        m_playback->setItems(m_items);
        connect(m_playback.get(), &ReaderPlayback::playbackFailed, this,
                [this](const QString &message) {
                    ++m_failures;
                    m_failure = message;
                });
    }

    void cleanup()
    {
        // Playback goes first, while its files still exist; the next line runs pending deleteLater
        // calls at once instead of leaving them to a later test.
        m_playback.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_support.reset();
        PreferenceStore::reset();
    }

    void modeThreeFromTheSecondAyahToTheEnd()
    {
        setMode(3);
        // The servers count over the whole run, so only the requests after these marks belong to
        // this test.
        const int httpBefore = m_http->totalRequests(), httpsBefore = m_https->totalRequests();
        // The argument is an index from 0, so 1 is the second ayah; the state changes at once,
        // before any sound has arrived.
        m_playback->longPress(1);
        QCOMPARE(stateText(), QStringLiteral("on 1 1"));
        QTRY_VERIFY_WITH_TIMEOUT(!playbackState().playing(), 30000);
        QCOMPARE(m_timeline.join(' '), QStringLiteral("A2 end T2 end A3 end T3 end"));
        QCOMPARE(stateText(), QStringLiteral("off -1 -1"));
        QCOMPARE(m_failures, 0);
        QCOMPARE(m_http->requests().mid(httpBefore),
                 (QStringList{"/quran/torvani/108002.mp3", "/quran/torvani/108003.mp3"}));
        QCOMPARE(m_https->requests().mid(httpsBefore),
                 (QStringList{"/quran/darvelintarjome/108002.mp3",
                              "/quran/darvelintarjome/108003.mp3"}));
        QVERIFY(!m_playback->player()); // released at the end of the surah
    }

    void stopPausesAndPlayResumesTheSameAyah()
    {
        setMode(1);
        // Three seconds leave time to see the position advance and to stop in mid-file; the usual
        // 0.4 might be over first.
        serve(QStringLiteral("108001.mp3"), makeTone(QStringLiteral("3")));
        m_playback->longPress(0);
        QTRY_VERIFY_WITH_TIMEOUT(m_player && m_player->isPlaying(), 20000);
        // The player reads its own engine: a file in play advances and is not idle.
        const double first = m_player->position();
        QVERIFY(!m_player->isIdle());
        QTRY_VERIFY_WITH_TIMEOUT(m_player->position() > first, 5000);

        m_playback->playStopClicked();
        QVERIFY(!playbackState().playing()); // at once; the answer (here at once too) pauses
        QTRY_VERIFY_WITH_TIMEOUT(!m_player->isPlaying(), 20000);
        QCOMPARE(stateText(), QStringLiteral("off -1 0"));
        // Stopping asks for the sound once more, hence the second "A1", and there is no "end"
        // because the file was interrupted.
        QCOMPARE(m_timeline.join(' '), QStringLiteral("A1 A1"));

        // Puts the short tone back for later tests; this one goes on with the longer file already
        // kept.
        serve(QStringLiteral("108001.mp3"), m_tone);
        m_playback->playStopClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!playbackState().playing(), 30000);
        // The same ayah from its start (the file kept from before), then on to the end.
        QCOMPARE(m_timeline.join(' '), QStringLiteral("A1 A1 A1 end A2 end A3 end"));
        QCOMPARE(m_failures, 0);
        QVERIFY(m_player.isNull() || m_player->isIdle());
    }

    // A file that passes for an MP3 at its start but that the player cannot play: playback
    // ends with a message, the file is set aside, and the next play fetches it again.
    void damagedFileEndsPlaybackAndIsFetchedAgain()
    {
        // In this mode the translation of an ayah comes before its recitation.
        setMode(4);
        // A fixed seed gives the same noise on every run.
        std::mt19937 rng(3);
        QByteArray junk(6000, Qt::Uninitialized);
        for (auto &c : junk)
            c = static_cast<char>(rng());
        // The explicit length matters: the literal contains zero bytes, and without it the array
        // would end at the first one, after four bytes.
        junk.replace(0, 10, QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10));
        const QString path = QStringLiteral("/quran/darvelintarjome/108003.mp3");
        m_https->setResponse(path, AudioTestServer::Response{200, junk});
        const int before = m_https->requestCount(path);
        m_playback->longPress(1);
        QTRY_VERIFY_WITH_TIMEOUT(!playbackState().playing(), 30000);
        // "T3" was handed over but has no "end", and its recitation was never reached.
        QCOMPARE(m_timeline.join(' '), QStringLiteral("T2 end A2 end T3"));
        QCOMPARE(m_failures, 1);
        // The ayah index stays on the one that failed, index 2, instead of going back to -1.
        QCOMPARE(stateText(), QStringLiteral("off -1 2"));
        QVERIFY(!m_playback->player());
        const QString kept = QDir(m_support->path()).filePath("support/translation/108003.mp3");
        QVERIFY(!QFileInfo::exists(kept));
        QVERIFY(QFileInfo::exists(kept + QStringLiteral(".unplayable")));

        m_https->setResponse(path, AudioTestServer::Response{200, m_tone});
        m_timeline.clear();
        m_playback->longPress(2);
        QTRY_VERIFY_WITH_TIMEOUT(!playbackState().playing(), 30000);
        QCOMPARE(m_timeline.join(' '), QStringLiteral("T3 end A3 end"));
        // The counter was not cleared with the timeline, so 1 means that the second run added no
        // failure.
        QCOMPARE(m_failures, 1);
        // One request brought the damaged file and one the good tone, so the file set aside was
        // not used again.
        QCOMPARE(m_https->requestCount(path), before + 2);
    }

    // No sound server to play through: its own message, and the file is kept.
    void noAudioOutputSaysSo()
    {
        setMode(1);
        // Points the PulseAudio client at a socket that does not exist, so that opening the output
        // fails even on a machine with a sound server.
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath("no-such-server").toUtf8());
        AudioPlayer::setAudioOutput(QStringLiteral("pulse"));
        m_playback->longPress(0);
        QTRY_VERIFY_WITH_TIMEOUT(!playbackState().playing(), 30000);
        // Restored ahead of the comparisons, because a failing QCOMPARE returns from the test at
        // once.
        AudioPlayer::setAudioOutput(QStringLiteral("null"));
        qunsetenv("PULSE_SERVER");
        QCOMPARE(m_failures, 1);
        QCOMPARE(m_failure, ReaderPlayback::noOutputMessage());
        // The file keeps its plain name, unlike a damaged one, since the fault lay with the
        // output.
        QVERIFY(QFileInfo::exists(QDir(m_support->path()).filePath("support/torvani/108001.mp3")));
    }
};

QTEST_GUILESS_MAIN(TestReaderPlaybackAudio)
#include "test_reader_playback_audio.moc"
