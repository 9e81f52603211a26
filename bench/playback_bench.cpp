// Reader playback figures, with the libmpv player on a silent output unless said otherwise:
//  - memory while a short surah plays in mode 3, each file downloaded from a loopback
//    server on the way: growth of the resident set from the first file to the last, against
//    the 2 MiB allowed;
//  - the gap between two cached ayahs: the silence heard between the end of one file's sound
//    and the start of the next, recorded from a sound server of the benchmark's own, against
//    bare libmpv loading each file as soon as it sees the previous one end, through the
//    same server;
//  - a long press on an ayah whose file is cached to the player reporting playback, against
//    bare libmpv's loadfile to playback of the same file; and the first press in a reader,
//    which also starts the engine, against a bare engine start plus loadfile;
//  - on a cold cache, each file answered 150 ms after its request: the gap between two
//    ayahs, heard as the cached one is, against the cached gap, and a reader's first long
//    press against the server's delay plus the cached first press.
// Without a sound server the gap figures are left out, and the reason printed.
#include "bench_support.h"
#include "common/detached.h"
#include "heard_gaps.h"
#include "platform/allocator.h"

#include "data/audio_files.h"
#include "data/repository/setting_repository.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/app_support.h"
#include "platform/audio_player.h"
#include "platform/preference_store.h"
#include "ui/soureh_text/playback/audio_player_adapter.h"
#include "ui/soureh_text/playback/playback_state.h"
#include "ui/soureh_text/playback/reader_playback.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int ayahCount = 11;

// Odd ayahs sound one tone and even ones another, so that a recording tells one file's sound
// from the next one's even where the output ran dry inside a file.
constexpr int oddHz = 440;
constexpr int evenHz = 660;

std::vector<double> surahTones()
{
    std::vector<double> hz;
    for (int verse = 1; verse <= ayahCount; ++verse)
        hz.push_back(verse % 2 ? oddHz : evenHz);
    return hz;
}

// The silences heard between the files of one play-through.
std::vector<double> heardGaps(bench::SoundServer &sound, const std::function<void()> &play)
{
    sound.startRecording();
    play();
    const bench::HeardTones heard =
        bench::heardTones(sound.stopRecording(), bench::SoundServer::rate, surahTones());
    if (!heard.error.empty())
        qFatal("the playback recorded is not the surah's: %s", heard.error.c_str());
    return heard.gapsMs;
}

// The spread behind a median, for the reader of the run (not a figure).
void spread(const char *what, std::vector<double> gaps)
{
    std::sort(gaps.begin(), gaps.end());
    std::fprintf(stderr, "playback: %s: %zu gaps heard, %.1f to %.1f ms, median %.1f\n", what,
                 gaps.size(), gaps.front(), gaps.back(), bench::median(gaps));
}

void waitFor(const std::function<bool()> &done, const char *what)
{
    // Sleeps between events, as the program's event loop does: a spinning wait would take
    // the processor from the engine's threads.
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(100);
    while (!done()) {
        if (timer.elapsed() > 60000)
            qFatal("the benchmark waited in vain for %s", what);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void useMode(qint64 mode)
{
    auto info = std::make_shared<SettingInfo>();
    info->qari = QStringLiteral("alafasy");
    info->arabicFont = QStringLiteral("nabi");
    info->persianFont = QStringLiteral("iransans");
    info->playingSoundMode = mode;
    SettingRepository::settingChangeNotifier().setValue(info);
}

// One reader's playback over the real player; the logic object's part is played by
// getPlayingSource, as the reader's logic object calls it.
class Reader {
public:
    Reader(QuranRemoteDataSource &remote, SourehPtr surah, std::vector<SourehItemPtr> items,
           qint64 mode)
        : m_remote(remote), m_surah(std::move(surah))
    {
        auto send = [this](const SourehItemPtr &item, bool isTranslation, quint64 request,
                           bool prefetch) {
            if (prefetch)
                runDetached(fetchAhead(item, isTranslation), "fetching ahead");
            else
                answer(item, isTranslation, request);
        };
        auto factory = [this]() -> std::unique_ptr<PlaybackPlayer> {
            auto adapter = std::make_unique<AudioPlayerAdapter>();
            // The reader's playback as context: nothing reaches a reader that is gone.
            QObject::connect(&adapter->player(), &AudioPlayer::playingChanged, playback.get(),
                             [this](bool playing) {
                                 if (playing && onStart)
                                     onStart();
                             });
            QObject::connect(&adapter->player(), &AudioPlayer::completion, playback.get(),
                             [this](bool completed) {
                                 if (completed && onEnd)
                                     onEnd();
                             });
            player = &adapter->player();
            return adapter;
        };
        playback = std::make_unique<ReaderPlayback>(send, factory);
        playback->setSurah(m_surah);
        playback->setItems(std::move(items));
        playback->setMode(mode);
        useMode(mode);
    }

    std::unique_ptr<ReaderPlayback> playback;
    QPointer<AudioPlayer> player;
    std::function<void()> onStart;
    std::function<void()> onEnd;

private:
    QCoro::Task<> fetchAhead(SourehItemPtr item, bool isTranslation)
    {
        co_await audio::getPlayingSource(m_remote, audio::currentSettings(), isTranslation, {},
                                         m_surah, item);
    }

    QCoro::Task<> answer(SourehItemPtr item, bool isTranslation, quint64 request)
    {
        QPointer<ReaderPlayback> target = playback.get();
        QString path;
        try {
            path = co_await audio::getPlayingSource(m_remote, audio::currentSettings(),
                                                    isTranslation, {}, m_surah, item);
        } catch (const std::exception &e) {
            qFatal("the benchmark's fetch failed: %s", e.what());
        }
        if (target)
            target->onPlayDownloadedSound(path, request);
    }

    QuranRemoteDataSource &m_remote;
    SourehPtr m_surah;
};

} // namespace

int main(int argc, char **argv)
{
    allocator::tune(); // as the program does at start-up
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    appsupport::overrideDirectory(dir.filePath(QStringLiteral("support")));
    AudioPlayer::setAudioOutput(QStringLiteral("null"));

    // Long enough that a file's end does not reach the client together with its start
    // (the silent output takes the first fraction of a second at once).
    auto toneOf = [&dir](int hz) {
        const QString tone = dir.filePath(QStringLiteral("tone%1.mp3").arg(hz));
        bench::makeTone(tone, QStringLiteral("0.8"), hz);
        QFile toneFile(tone);
        if (!toneFile.open(QIODevice::ReadOnly))
            qFatal("cannot read the tone");
        return toneFile.readAll();
    };
    const QByteArray oddTone = toneOf(oddHz);
    const QByteArray evenTone = toneOf(evenHz);
    // Files are named by their ayah's number, whose parity is the ayah's.
    auto tones = [oddTone, evenTone](const QByteArray &path) {
        QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        name.chop(4); // .mp3
        return name.toInt() % 2 ? oddTone : evenTone;
    };
    bench::BodyServer server(tones);
    // The archive's layout on the loopback server, which answers every path with the tone.
    PreferenceStore::instance().setString(
        QStringLiteral("audioArchiveUrl"),
        QStringLiteral("http://127.0.0.1:%1/data/").arg(server.port()));
    PreferenceStore::instance().setString(QStringLiteral("audioFallbackUrl"), QString());

    QuranRemoteDataSource remote;
    auto surah = std::make_shared<Soureh>();
    surah->id = 101;
    surah->verse = ayahCount;
    std::vector<SourehItemPtr> items;
    for (int verse = 1; verse <= ayahCount; ++verse) {
        auto item = std::make_shared<SourehItem>();
        item->chapter = surah->id;
        item->verse = verse;
        items.push_back(item);
    }
    auto playThrough = [](Reader &reader) {
        reader.playback->longPress(0);
        waitFor([] { return !playbackState().playing(); }, "the end of the surah");
    };

    // Memory over a first listen: mode 3, every file downloaded on the way. Sampled as
    // each file ends, when its decoding and output buffers have all been in use.
    {
        Reader reader(remote, surah, items, 3);
        std::vector<double> rss;
        reader.onEnd = [&rss] { rss.push_back(bench::rssMiB()); };
        playThrough(reader);
        if (rss.size() != 2 * ayahCount)
            qFatal("mode 3 finished %zu files instead of %d", rss.size(), 2 * ayahCount);
        const double growth = *std::max_element(rss.begin(), rss.end()) - rss.front();
        bench::figure(
            QStringLiteral("playback: RSS growth, first to last file of a surah (vs 2 MiB)"),
            std::max(0.0, growth), 2.0, QStringLiteral("MiB"));
    }

    // A reader's first long press to playing: the engine starts with it.
    auto firstPressMs = [&] {
        Reader fresh(remote, surah, items, 1);
        bool started = false;
        fresh.onStart = [&started] { started = true; };
        QElapsedTimer timer;
        timer.start();
        fresh.playback->longPress(0);
        waitFor([&] { return started; }, "playback after a reader's first long press");
        const double ms = timer.nsecsElapsed() / 1e6;
        fresh.playback->dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ms;
    };

    double cachedGapMs = 0;
    double cachedFirstPressMs = 0;
    QStringList surahFiles;
    for (const auto &item : items)
        surahFiles << audio::getFileURL(audio::currentSettings(), *surah, *item, false, false);

    // Gaps between cached ayahs, as heard: the output's own events say little of it (the
    // silent output takes the first fraction of a second of a file at once, and a real one
    // reports a file's end when its sound has yet to come out of the sound server).
    bench::SoundServer sound;
    if (!sound.isRunning()) {
        std::fprintf(stderr, "playback: no gap figures, no sound server: %s\n",
                     qPrintable(sound.whyNot()));
    } else {
        AudioPlayer::setAudioOutput(QStringLiteral("pulse"));
        std::vector<double> ours, bare;
        Reader reader(remote, surah, items, 1);
        bench::BareMpv bareMpv("pulse");
        for (int run = 0; run < 3; ++run) {
            const auto oursRun = heardGaps(sound, [&] { playThrough(reader); });
            ours.insert(ours.end(), oursRun.begin(), oursRun.end());
            const auto bareRun = heardGaps(sound, [&] { bareMpv.playAllMs(surahFiles); });
            bare.insert(bare.end(), bareRun.begin(), bareRun.end());
        }
        AudioPlayer::setAudioOutput(QStringLiteral("null"));
        spread("cached, ours", ours);
        spread("cached, bare libmpv", bare);
        cachedGapMs = bench::median(ours);
        bench::figure(QStringLiteral("playback: silence heard between two cached ayahs "
                                     "(vs bare libmpv)"),
                      cachedGapMs, bench::median(bare), QStringLiteral("ms"));
    }

    // Long press on a cached ayah, one long enough to be playing still when it is stopped.
    {
        const QString file =
            audio::getFileURL(audio::currentSettings(), *surah, *items.front(), false, false);
        QFile::remove(file);
        bench::makeTone(file, QStringLiteral("5"));
        std::vector<double> ours, bare, oursCold, bareCold;
        Reader reader(remote, surah, items, 1);
        bool started = false;
        reader.onStart = [&started] { started = true; };
        // The player is left paused by the stop, as a reader's is; bare libmpv likewise.
        bench::BareMpv bareMpv;
        bareMpv.openMs(file, bench::BareMpv::After::Pause);
        for (int i = 0; i < 16; ++i) {
            started = false;
            QElapsedTimer timer;
            timer.start();
            reader.playback->longPress(0);
            waitFor([&] { return started; }, "playback after a long press");
            if (i > 0) // the first press also started the engine
                ours.push_back(timer.nsecsElapsed() / 1e6);
            reader.playback->playStopClicked(); // its answer pauses the player at once
            if (reader.player->isPlaying())
                qFatal("the stop did not pause the player");
            bare.push_back(bareMpv.openMs(file, bench::BareMpv::After::Pause));
        }
        bench::figure(QStringLiteral("playback: long press to playing, cached (vs bare loadfile)"),
                      bench::median(ours), bench::median(bare), QStringLiteral("ms"));

        for (int i = 0; i < 7; ++i) {
            oursCold.push_back(firstPressMs());

            QElapsedTimer timer;
            timer.start();
            bench::BareMpv coldMpv;
            coldMpv.openMs(file);
            bareCold.push_back(timer.nsecsElapsed() / 1e6);
        }
        cachedFirstPressMs = bench::median(oursCold);
        bench::figure(
            QStringLiteral("playback: first long press in a reader (vs bare start+loadfile)"),
            cachedFirstPressMs, bench::median(bareCold), QStringLiteral("ms"));
    }
    // A cold cache over a distant server: every file is fetched as playback reaches it (or
    // ahead of it), each answer 150 ms after its request.
    {
        constexpr int delayMs = 150;
        bench::BodyServer slow(tones, delayMs);
        PreferenceStore::instance().setString(
            QStringLiteral("audioArchiveUrl"),
            QStringLiteral("http://127.0.0.1:%1/data/").arg(slow.port()));
        QStringList slowFiles;
        for (const auto &item : items)
            slowFiles << audio::getFileURL(audio::currentSettings(), *surah, *item, false, false);
        auto forget = [&slowFiles] {
            for (const QString &file : slowFiles)
                QFile::remove(file);
        };
        // Heard through the same sound server as the cached gap, which it is set against.
        if (sound.isRunning()) {
            AudioPlayer::setAudioOutput(QStringLiteral("pulse"));
            std::vector<double> gaps;
            Reader reader(remote, surah, items, 1);
            for (int run = 0; run < 3; ++run) {
                forget();
                const auto runGaps = heardGaps(sound, [&] { playThrough(reader); });
                gaps.insert(gaps.end(), runGaps.begin(), runGaps.end());
            }
            AudioPlayer::setAudioOutput(QStringLiteral("null"));
            spread("cold cache, ours", gaps);
            bench::figure(QStringLiteral("playback: silence heard between two ayahs, cold cache, "
                                         "150 ms server (vs cached)"),
                          bench::median(gaps), cachedGapMs, QStringLiteral("ms"));
        }
        // A reader of its own each time, as for the cached first press: a paused engine
        // reports playing as soon as it resumes, before the new file has arrived.
        std::vector<double> presses;
        for (int i = 0; i < 7; ++i) {
            forget();
            presses.push_back(firstPressMs());
        }
        bench::figure(QStringLiteral("playback: first long press, cold cache, 150 ms server "
                                     "(vs delay + cached)"),
                      bench::median(presses), delayMs + cachedFirstPressMs, QStringLiteral("ms"));
    }
    return 0;
}
