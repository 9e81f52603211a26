// The order of files from ayah to ayah, against a scripted player. Each case is a script of
// user actions, player events and answers of the logic object, with checks in between.
//
// The timeline a case checks (`log`) holds, in order:
//   ?A5 / ?T5   a PlaySound for ayah 5's recitation / translation (the language the
//               repository would pick for the settings' mode)
//   new         a player was created; x1.5 its speed was set to 1.5
//   A5 / T5     the player was told to open that file
//   pause stop release   the player's calls of those names
//   again       play() started a file that had ended once more
//   err         onSoundError() accepted a failure (the screen shows the message)
//   FAIL        playbackFailed() with the unplayable-file message
//   open114     playOnRequested(): the screen is to open surah 114
// Time for the pauses and the sleep timer is a fake clock that only `wait` moves.
#include "data/audio_files.h"
#include "ui/soureh_text/playback/playback_state.h"
#include "ui/soureh_text/playback/reader_playback.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <tuple>

using namespace std::chrono_literals;

namespace {

// Lets queued work run to its end before the next check. Handlers can post further events, for
// instance when a finished gate resumes a coroutine, so a single pass could leave part of such a
// chain undone.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // processEvents() does not deliver deferred deletions when no event loop is running, so
    // objects given to deleteLater() would pile up without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Time that stands still until a script moves it; each call falls due at its own moment on
// the way.
class FakeClock : public PlaybackClock {
public:
    std::chrono::milliseconds now() const override { return m_now; }
    // The stored call and the returned PlaybackTimer share the `live` flag. Once the flag is
    // false, advance() drops the call instead of running it. Nothing runs from here, even with a
    // delay of zero: the callback waits for the next advance().
    std::unique_ptr<PlaybackTimer> callAfter(std::chrono::milliseconds delay,
                                             std::function<void()> callback) override
    {
        auto live = std::make_shared<bool>(true);
        m_calls.push_back({m_now + delay, m_order++, live, std::move(callback)});
        return std::make_unique<PlaybackTimer>(live);
    }
    // Moves the clock forward and stops at each due moment on the way. The end is fixed first, so
    // calls that a callback schedules also run if they fall inside the stretch: with a call at
    // 1000 that schedules another 500 later, advance(2000) runs both, at 1000 and at 1500, and
    // ends at 2000.
    void advance(std::chrono::milliseconds by)
    {
        const std::chrono::milliseconds until = m_now + by;
        for (;;) {
            // Done again in each round, because the callback just run may have cancelled calls
            // that were still waiting.
            std::erase_if(m_calls, [](const Call &call) { return !*call.live; });
            const auto due =
                std::min_element(m_calls.begin(), m_calls.end(), [](const Call &a, const Call &b) {
                    // Calls due at the same moment run in the order they were scheduled. Without
                    // `order` the result would hang on where they happen to stand in the vector.
                    return std::tie(a.at, a.order) < std::tie(b.at, b.order);
                });
            if (due == m_calls.end() || due->at > until)
                break;
            // A copy, taken out of the list before it runs: the callback may schedule a new call,
            // and the push_back would invalidate a reference into m_calls.
            const Call call = *due;
            m_calls.erase(due);
            // Set before the callback, so that now() inside it gives the due moment and new delays
            // count from there. The max keeps a call with a negative delay from turning the clock
            // back.
            m_now = std::max(m_now, call.at);
            call.callback();
            // Lets queued continuations schedule or cancel their calls before the next due one is
            // chosen.
            settle();
        }
        // The last call usually falls before the end of the stretch, or there is none at all; the
        // rest of the time passes here.
        m_now = until;
    }

private:
    struct Call {
        std::chrono::milliseconds at;
        // Rises by one with each scheduled call; it breaks ties between equal times.
        quint64 order;
        std::shared_ptr<bool> live;
        std::function<void()> callback;
    };
    std::chrono::milliseconds m_now{0};
    quint64 m_order = 0;
    std::vector<Call> m_calls;
};

// What the test and its players share. It is held by shared_ptr, because a case may go through
// several players, and the log has to run on from one to the next.
struct Script {
    QStringList log;
    // Paths whose open() throws, as a file that is not audio would.
    QSet<QString> unplayable;
    // While set, an open() that gets this far waits until letOpen() lets it through or something
    // overtakes it.
    bool gateOpens = false;
};

// Plays nothing: it records what it was told and reports what the script makes it report.
class FakePlayer : public PlaybackPlayer {
public:
    explicit FakePlayer(std::shared_ptr<Script> script) : m_script(std::move(script))
    {
        m_script->log << "new";
    }

    // A QCoro task runs at once up to its first real wait. Without the gate the file is therefore
    // already playing, or the exception already stored in the task, when the call returns. The
    // path is taken by value because the coroutine still needs it after the gate.
    QCoro::Task<> open(QString path) override
    {
        m_script->log << path;
        // An earlier open that still waits is resumed first and told that it was overtaken, so it
        // returns without touching the state set below for the new file.
        overtakeOpen();
        m_playing = false;
        m_idle = false;
        m_ended = false;
        // Withdraws the end reported for the previous file. A file that is only opening must not
        // look finished.
        Q_EMIT completion(false);
        if (m_script->gateOpens) {
            // The local pointer keeps the promise alive in the coroutine's frame: letOpen() and
            // overtakeOpen() both empty m_gate before they answer.
            auto gate = std::make_shared<QPromise<bool>>();
            gate->start();
            m_gate = gate;
            const bool overtaken = co_await gate->future();
            // In both cases the state belongs to someone else by now: to the newer call that
            // overtook this one, or to finish(), which has marked the file as ended. Going on
            // would set m_playing and bring a dead file back to life.
            if (overtaken || m_ended) // replaced, or over before the open was reported
                co_return;
        }
        // Checked after the gate, so a slow open can fail as well. The exception reaches whoever
        // awaits the task; the `failed` signal is not sent on this path.
        if (m_script->unplayable.contains(path)) {
            m_idle = true;
            throw std::runtime_error("not audio");
        }
        m_playing = true;
        m_position = 0;
    }
    // As the real player: a file that has ended starts again.
    void play() override
    {
        // Does nothing unless the file has ended. An unwanted restart shows up in the log as
        // "again", so a case whose expected log lacks the word also proves that no ended file was
        // restarted.
        if (m_ended) {
            m_script->log << "again";
            m_ended = false;
            m_playing = true;
        }
    }
    // Unlike stop() and release(), a pause leaves an open that is still waiting at its gate alone.
    QCoro::Task<> pause() override
    {
        m_script->log << "pause";
        m_playing = false;
        co_return;
    }
    QCoro::Task<> stop() override
    {
        m_script->log << "stop";
        // Without this a gated open could be let through after the stop and set m_playing again.
        overtakeOpen();
        m_playing = false;
        m_idle = true;
        co_return;
    }
    void setSpeed(double speed) override
    {
        // Logs changes only, so a speed that is set again to the same value leaves no trace. A new
        // player starts at 1.0; that is why one created at a shown speed of 1.5 logs x1.5.
        if (speed != m_speed)
            m_script->log << QStringLiteral("x%1").arg(speed);
        m_speed = speed;
    }
    bool isPlaying() const override { return m_playing; }
    void release() override
    {
        m_script->log << "release";
        overtakeOpen();
        m_playing = false;
        m_idle = true;
    }
    // A healthy file advances whenever it is looked at.
    double position() const override
    {
        // Looking at the position is what moves it, by 0.1 each time, so no real time is needed.
        // After stall() the value stays put while isPlaying() remains true, which is the only sign
        // of a stuck file.
        if (m_playing && !m_stalled)
            m_position += 0.1;
        return m_position;
    }
    bool isIdle() const override { return m_idle; }

    // Script actions.
    void finish()
    {
        // The state is complete before the signal goes out, because the slots may open the next
        // file from inside the emit, and nothing may overwrite that file's state afterwards.
        m_playing = false;
        m_idle = true;
        m_ended = true;
        Q_EMIT completion(true);
    }
    // The file is over but nobody is told: no completion signal, and m_ended stays false. Only
    // isIdle() and isPlaying() give it away.
    void loseEnd()
    {
        m_playing = false;
        m_idle = true;
    }
    void stall() { m_stalled = true; }
    // A failure in the middle of a file, reported by signal. An open that fails throws instead.
    void breakDown()
    {
        m_playing = false;
        m_idle = true;
        Q_EMIT failed(QStringLiteral("decoder gave up"));
    }
    bool opening() const { return m_gate != nullptr; }
    // Answers `false`, not overtaken, to the open that waits; does nothing when none does. m_gate
    // is emptied before the answer, so code that runs on from it cannot answer the same promise
    // twice.
    void letOpen()
    {
        if (auto gate = std::exchange(m_gate, nullptr)) {
            gate->addResult(false);
            gate->finish();
        }
    }

private:
    // The counterpart of letOpen(): the waiting open gets `true` and returns without playing.
    void overtakeOpen()
    {
        if (auto gate = std::exchange(m_gate, nullptr)) {
            gate->addResult(true);
            gate->finish();
        }
    }

    std::shared_ptr<Script> m_script;
    std::shared_ptr<QPromise<bool>> m_gate;
    bool m_playing = false;
    // A player that has not opened anything counts as idle.
    bool m_idle = true;
    bool m_stalled = false;
    bool m_ended = false;
    double m_speed = 1.0;
    // Mutable because position() is const and still moves it.
    mutable double m_position = 0;
};

} // namespace

// Runs cases written as text. step() turns each instruction into a call on ReaderPlayback, on the
// current FakePlayer or on the clock, or into a check. The `send` function made in openReader()
// stands in for the logic object and answers requests at once, unless the script holds or fails
// them.
class TestReaderPlayback : public QObject {
    Q_OBJECT

private:
    // A request left unanswered by `hold`. The number has to go back with the answer, since it is
    // how the playback tells a current answer from an overtaken one.
    struct Held {
        quint64 request;
        QString file;
    };

    std::shared_ptr<Script> m_script;
    // Declared before m_playback and so destroyed after it: the playback is handed a reference to
    // this clock.
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ReaderPlayback> m_playback;
    // Kept out of the log, so that the order cases need not spell out the prefetches.
    QStringList m_prefetches; // files asked for ahead of their turn
    SourehPtr m_surah;
    std::vector<SourehItemPtr> m_items;
    // The settings live here, outside the playback, because they outlast a reader: openReader()
    // hands them to each new one.
    qint64 m_settingsMode = 1;
    int m_settingsRepeat = 1;
    double m_settingsPause = 0;
    bool m_settingsPlayOn = false;
    bool m_hold = false;
    // Good for one request; `send` clears it as it uses it.
    bool m_failNext = false;
    QList<Held> m_held;
    QStringList m_scrolls;

    // The cast holds because the factory makes nothing but FakePlayer. The result is null while no
    // player exists, so steps such as `end` and `crash` need one that was created and not yet
    // dropped.
    FakePlayer *player() const { return static_cast<FakePlayer *>(m_playback->player()); }

    // What the logic object would fetch for this request.
    QString fileFor(const SourehItemPtr &item, bool isTranslation) const
    {
        // The mode has a say as well as the flag: in mode 2 the requests come out as T files, in
        // mode 1 as A files.
        const bool translation = audio::languageFor(m_settingsMode, isTranslation, false)
                                 == audio::AudioLanguage::Translation;
        return (translation ? QStringLiteral("T") : QStringLiteral("A"))
               + QString::number(item->verse);
    }

    // As a stack view replaces a reader: the new one exists (with its surah and the
    // settings) before the old one is left; its list arrives afterwards, unless `later`.
    void openReader(qint64 surahId, int ayahs, bool later = false)
    {
        auto surah = std::make_shared<Soureh>();
        surah->id = surahId;
        surah->verse = ayahs;
        std::vector<SourehItemPtr> items;
        for (int verse = 1; verse <= ayahs; ++verse) {
            auto item = std::make_shared<SourehItem>();
            item->chapter = surahId;
            item->verse = verse;
            items.push_back(item);
        }
        auto send = [this](const SourehItemPtr &item, bool isTranslation, quint64 request,
                           bool prefetch) {
            // Worked out at the time of the request, so a `mode` step changes the files asked for
            // from then on.
            const QString file = fileFor(item, isTranslation);
            if (prefetch) {
                // Recorded and never answered: a prefetch has no effect on what plays.
                m_prefetches << file;
                return;
            }
            m_script->log << QLatin1Char('?') + file;
            // Failure comes before holding, so `failnext` works while `hold` is on too. Both the
            // error and the ready file are delivered from inside the request itself, before `send`
            // returns; the playback has to cope with that.
            if (std::exchange(m_failNext, false)) {
                answerError(request);
            } else if (m_hold) {
                m_held << Held{request, file};
            } else {
                m_playback->onPlayDownloadedSound(file, request);
            }
        };
        auto factory = [script = m_script]() -> std::unique_ptr<PlaybackPlayer> {
            return std::make_unique<FakePlayer>(script);
        };
        auto playback = std::make_unique<ReaderPlayback>(send, factory, nullptr, *m_clock);
        // Short spans of real time, which the fake clock does not touch, so that the `lose` and
        // `stall` steps end quickly.
        playback->setWatchdog(5ms, 60ms);
        playback->setMode(m_settingsMode);
        playback->setAyahRepeat(m_settingsRepeat);
        playback->setPauseAfterAyah(m_settingsPause);
        playback->setPlayOn(m_settingsPlayOn);
        playback->setSurah(surah);
        // A failed QCOMPARE leaves only the lambda. The row then goes unrecorded, and step() sees
        // the failure through currentTestFailed().
        connect(playback.get(), &ReaderPlayback::scrollToRow, this, [this](qint64 row, int ms) {
            QCOMPARE(ms, 1000);
            m_scrolls << QString::number(row);
        });
        connect(playback.get(), &ReaderPlayback::playbackFailed, this,
                [this](const QString &message) {
                    QCOMPARE(message, QStringLiteral("خطای نامشخص در پخش"));
                    m_script->log << "FAIL";
                });
        connect(playback.get(), &ReaderPlayback::playOnRequested, this,
                [this](qint64 id) { m_script->log << QStringLiteral("open%1").arg(id); });
        // The old reader is destroyed here, after the new one has its surah and settings. The
        // change must come before setItems(): after play on, the list starts playback at once, and
        // `send` delivers its answers to whatever m_playback points to.
        m_playback = std::move(playback);
        m_surah = surah;
        m_items = items;
        if (!later)
            m_playback->setItems(m_items);
    }

    // An error that the playback rejects, such as one for an overtaken request, adds nothing to
    // the log.
    void answerError(quint64 request)
    {
        if (m_playback->onSoundError(request))
            m_script->log << "err";
    }

    Held takeHeld(const QString &file)
    {
        // The latest request for the file.
        for (qsizetype i = m_held.size() - 1; i >= 0; --i) {
            // Two requests for one file can be held together. After "press 1; hold; end; click"
            // there are two for A2: the first `answer A2` takes the click's, the second the older
            // one left by the end of A1.
            if (m_held.at(i).file == file)
                return m_held.takeAt(i);
        }
        qFatal("no request for %s is held", qPrintable(file));
    }

    // Both indexes count from 0 and are -1 when there is none, so ayah 5 in play reads "on 4 4".
    // After a stop that keeps the ayah it reads "off -1 4": the playing row is gone, the ayah to
    // resume from remains.
    QString stateText() const
    {
        const PlaybackState &s = playbackState();
        return QStringLiteral("%1 %2 %3")
            .arg(s.playing() ? "on" : "off")
            .arg(s.playingIndex())
            .arg(s.playingAyeIndex());
    }

    // Runs one step of a script; false when a check failed.
    bool step(const QString &text)
    {
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString verb = words.value(0);
        // Joined again with single spaces, so extra blanks in a script do not matter when a check
        // compares the text.
        const QString arg = words.mid(1).join(QLatin1Char(' '));
        // Taken before the step acts, so that `lose` and `stall` can tell when something new has
        // been logged.
        const int before = m_script->log.size();
        if (verb == "reader") {
            openReader(words.value(1).toLongLong(), words.value(2).toInt(),
                       words.value(3) == "later");
        } else if (verb == "loaded") {
            m_playback->setItems(m_items);
        } else if (verb == "loadfails") {
            m_playback->loadFailed();
        } else if (verb == "leave") {
            m_playback->dispose();
        } else if (verb == "mode") {
            // The setting changes before the playback hears of it, so a request made from inside
            // setMode() would already name the right file.
            m_settingsMode = arg.toLongLong();
            m_playback->setMode(m_settingsMode);
        } else if (verb == "repeat") {
            m_settingsRepeat = arg.toInt();
            m_playback->setAyahRepeat(m_settingsRepeat);
        } else if (verb == "pause") {
            m_settingsPause = arg.toDouble();
            m_playback->setPauseAfterAyah(m_settingsPause);
        } else if (verb == "playon") {
            m_settingsPlayOn = arg == "on";
            m_playback->setPlayOn(m_settingsPlayOn);
        } else if (verb == "range") {
            // The numbers are first ayah, last ayah and passes, where 0 passes means without end.
            // The ayahs go in as they stand; `press` is the one that turns an ayah into a row.
            m_playback->setRange(words.value(1).toLongLong(), words.value(2).toLongLong(),
                                 words.value(3).toInt());
        } else if (verb == "norange") {
            m_playback->clearRange();
        } else if (verb == "sleep") {
            m_playback->setSleepMinutes(arg.toInt());
        } else if (verb == "wait") {
            m_clock->advance(std::chrono::milliseconds(arg.toLongLong()));
        } else if (verb == "press") {
            // Scripts count ayahs from 1, rows count from 0: `press 5` is row 4.
            m_playback->longPress(arg.toLongLong() - 1);
        } else if (verb == "click") {
            m_playback->playStopClicked();
        } else if (verb == "next" || verb == "previous") {
            m_playback->step(verb == "next" ? 1 : -1);
        } else if (verb == "stop") {
            m_playback->stop();
        } else if (verb == "language") {
            // QCOMPARE leaves its function with a plain `return`, which does not fit one that
            // returns bool. The lambda called on the spot takes that return; the last line of
            // step() finds the failure. The other checks do the same.
            [&] { QCOMPARE(m_playback->isTranslation() ? "T" : "A", arg); }();
        } else if (verb == "speed") {
            m_playback->speedClicked();
        } else if (verb == "speedhold") {
            m_playback->speedLongPressed();
        } else if (verb == "end") {
            player()->finish();
        } else if (verb == "endsoon") {
            // The end is reported before the open is: the file was shorter than the way
            // back from the engine.
            player()->finish();
            player()->letOpen();
        } else if (verb == "run") {
            // Goes on only if the next file is already playing when finish() returns. It therefore
            // stops after one file when requests are held, opens are gated or a pause follows the
            // ayah. The limit of 500 keeps a repetition without end from hanging the test.
            for (int i = 0; i < 500 && m_playback->player() && player()->isPlaying(); ++i)
                player()->finish();
        } else if (verb == "hold") {
            // Stays on for the rest of the case; init() switches it off.
            m_hold = true;
        } else if (verb == "failnext") {
            m_failNext = true;
        } else if (verb == "answer") {
            const Held held = takeHeld(arg);
            m_playback->onPlayDownloadedSound(held.file, held.request);
        } else if (verb == "fail") {
            answerError(takeHeld(arg).request);
        } else if (verb == "broken") {
            m_script->unplayable << arg;
        } else if (verb == "slowopen") {
            // Holds for each later open in the case, while `opened` lets through only the one that
            // waits.
            m_script->gateOpens = true;
        } else if (verb == "opened") {
            player()->letOpen();
        } else if (verb == "crash") {
            player()->breakDown();
        } else if (verb == "lose" || verb == "stall") {
            // The watchdog has to notice on its own: wait for whatever it does next.
            verb == "lose" ? player()->loseEnd() : player()->stall();
            // Waits in real time while events run, ten seconds at most. The fake clock stands
            // still meanwhile, so no pause or sleep timer can fall due here.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(m_script->log.size() > before, 10000); }();
        } else if (verb == "log") {
            [&] { QCOMPARE(m_script->log.join(QLatin1Char(' ')), arg); }();
            // Each `log` step covers what happened since the one before. A bare `log` therefore
            // checks that nothing happened.
            m_script->log.clear();
        } else if (verb == "state") {
            [&] { QCOMPARE(stateText(), arg); }();
        } else if (verb == "at") {
            // surah:ayah of the shared playing ayah
            [&] {
                // Adds 1 to the index to get back to an ayah number: index 0 in surah 114 reads
                // "114:1".
                const PlaybackState &s = playbackState();
                QCOMPARE(
                    QStringLiteral("%1:%2").arg(s.playingSurahId()).arg(s.playingAyeIndex() + 1),
                    arg);
            }();
        } else if (verb == "counts") {
            // repetition of the ayah, pass through the range
            [&] {
                // Both counts start at 1, so "counts 1 2" is the first hearing of an ayah in the
                // second pass.
                QCOMPARE(QStringLiteral("%1 %2")
                             .arg(m_playback->repetition())
                             .arg(m_playback->rangePass()),
                         arg);
            }();
        } else if (verb == "pausing") {
            [&] { QCOMPARE(m_playback->pausing() ? "yes" : "no", arg); }();
        } else if (verb == "remaining") {
            // Part of a second counts as a whole one: with 15 minutes set and 1.5 seconds gone,
            // 898.5 are left and the check expects 899.
            [&] { QCOMPARE(m_playback->sleepRemainingSeconds(), arg.toInt()); }();
        } else if (verb == "sleeping") {
            [&] { QCOMPARE(m_playback->sleepMinutes(), arg.toInt()); }();
        } else if (verb == "shows") {
            [&] { QCOMPARE(m_playback->speedText(), arg); }();
        } else if (verb == "scrolls") {
            // Rows from 0, one for each scroll since the last `scrolls` step. They are kept apart
            // from the log, so their place between the other events is not checked.
            [&] { QCOMPARE(m_scrolls.join(QLatin1Char(' ')), arg); }();
            m_scrolls.clear();
        } else {
            qFatal("unknown step %s", qPrintable(text));
        }
        settle();
        // Catches failures from the lambdas above and from the signal handlers alike.
        return !QTest::currentTestFailed();
    }

private Q_SLOTS:
    // Runs before each row of a data table. playbackState() is shared by the whole process, so
    // what the previous case left there has to go before a new reader can see it.
    void init()
    {
        PlaybackState &s = playbackState();
        s.setPlaying(false);
        s.setPlayingIndex(-1);
        s.setPlayingAyeIndex(-1);
        s.setPlayingSurahId(0);
        s.setRange({});
        s.setSleep(0, {});
        m_script = std::make_shared<Script>();
        // Possible only because cleanup() has already dropped the playback that was given the
        // previous clock.
        m_clock = std::make_unique<FakeClock>();
        m_settingsMode = 1;
        m_settingsRepeat = 1;
        m_settingsPause = 0;
        m_settingsPlayOn = false;
        m_hold = false;
        m_failNext = false;
        m_held.clear();
        m_scrolls.clear();
        m_prefetches.clear();
        // Comes last, since it hands over the settings, script and clock prepared above.
        openReader(2, 12);
    }

    void cleanup()
    {
        // The playback goes while its script and clock still exist; the events it leaves behind
        // are then worked off, so they cannot reach the next case.
        m_playback.reset();
        settle();
    }

    void sequencing_data()
    {
        // One column of steps separated by semicolons. Neighbouring string pieces are joined as
        // they stand, so a piece that ends a step needs its own semicolon.
        QTest::addColumn<QString>("script");
        // The surah has 12 ayahs unless a case opens another reader.
        QTest::newRow("mode 3 from ayah 5 to the end; then the control starts at the first ayah")
            << "reader 108 7; mode 3; press 5; state on 4 4; run;"
               "log ?A5 new A5 ?T5 T5 ?A6 A6 ?T6 T6 ?A7 A7 ?T7 T7 stop release; scrolls 4 4 5 5 6 6;"
               "state off -1 -1; click; log ?A1 new A1; state on 0 0";
        QTest::newRow("mode 4 from the control, nothing played yet")
            << "mode 4; click; end; end; end; log ?T1 new T1 ?A1 A1 ?T2 T2 ?A2 A2; state on 1 1";
        QTest::newRow("mode 1, long press on ayah 10")
            << "mode 1; press 10; run; log ?A10 new A10 ?A11 A11 ?A12 A12 stop release; state off -1 -1";
        QTest::newRow("mode 2, long press on ayah 10")
            << "mode 2; press 10; run; log ?T10 new T10 ?T11 T11 ?T12 T12 stop release; state off -1 -1";
        // Stopping goes through a request too: the click switches the state off at once and logs
        // ?A3, but the player is paused only when that request is answered. The row index stays at
        // 2 until then.
        QTest::newRow("stop while a file plays, then the same ayah again from its start")
            << "press 3; hold; click; state off 2 2; answer A3; log ?A3 new A3 ?A3 pause; state off -1 2;"
               "click; answer A3; log ?A3 A3; state on 2 2";
        // The mode changes while A6 plays. In mode 4 the recitation is an ayah's second file, so
        // ayah 6 counts as done and T7 follows.
        QTest::newRow("mode saved mid-file: 1 to 4 plays no recitation twice")
            << "press 5; end; mode 4; end; end; log ?A5 new A5 ?A6 A6 ?T7 T7 ?A7 A7";
        QTest::newRow("mode saved mid-file: 3 to 1 after the recitation")
            << "mode 3; press 5; mode 1; end; log ?A5 new A5 ?A6 A6";
        // T6 is the last file of ayah 6 in mode 3 as well, so A7 follows and not A6.
        QTest::newRow("mode saved mid-file: 2 to 3 after the translation")
            << "mode 2; press 5; end; mode 3; end; end; log ?T5 new T5 ?T6 T6 ?A7 A7 ?T7 T7";
        QTest::newRow("mode saved mid-file: 1 to 3 adds the translation of the same ayah")
            << "press 5; mode 3; end; log ?A5 new A5 ?T5 T5";
        QTest::newRow("download failure mid-surah; the next click asks for the same ayah")
            << "press 1; failnext; end; log ?A1 new A1 ?A2 stop release err; state off -1 1;"
               "click; log ?A2 new A2; state on 1 1";
        // Six steps of 0.25 lead from 1.0 to 2.5 and the seventh wraps round. Five more reach
        // 2.25, from where the long press goes straight back.
        QTest::newRow("seven speed clicks come back to 1.0; a long press at 2.25 gives 1.0")
            << "shows 1.0X; speed; shows 1.25X; speed; shows 1.5X; speed; shows 1.75X; speed; shows 2.0X;"
               "speed; shows 2.25X; speed; shows 2.5X; speed; shows 1.0X;"
               "speed; speed; speed; speed; speed; shows 2.25X; speedhold; shows 1.0X";
        QTest::newRow("speed reaches the player in play")
            << "press 1; speed; speed; speedhold; log ?A1 new A1 x1.25 x1.5 x1";
        // The end of the surah releases the player. The next one starts at 1.0 and must be given
        // 1.5 before its first file is opened, hence x1.5 ahead of A1.
        QTest::newRow("a player created after a release gets the speed shown")
            << "speed; speed; press 12; end; log ?A12 new x1.5 A12 stop release; click; log ?A1 new x1.5 A1";
        // Mended faults.
        QTest::newRow("a slow download of the next ayah does not replace a later long press")
            << "press 1; hold; end; press 6; answer A6; answer A2; log ?A1 new A1 ?A2 ?A6 A6; state on 5 5;"
               "scrolls 0 5; end; answer A7; log ?A7 A7; state on 6 6";
        QTest::newRow("a late failure of an abandoned request does not stop the new playback")
            << "press 1; hold; end; press 6; answer A6; fail A2; log ?A1 new A1 ?A2 ?A6 A6; state on 5 5";
        // A1 ends when A6 has already been asked for. Moving on from that end would put ?A2 into
        // the log.
        QTest::newRow("the end of a file whose request was overtaken asks for nothing")
            << "press 1; hold; press 6; end; log ?A1 new A1 ?A6; answer A6; log A6; state on 5 5";
        QTest::newRow("a ready file that arrives while playback is off stays silent")
            << "hold; press 2; click; answer A2; log ?A2 new ?A2; state off -1 1";
        QTest::newRow("the engine starts while the first file is on its way, not after it")
            << "hold; press 2; log ?A2 new; answer A2; log A2; state on 1 1; scrolls 1";
        // Both requests for A2 are answered in the end, the click's and the older one; neither may
        // open a file.
        QTest::newRow("stop between two files: nothing starts, nothing more is asked for")
            << "press 1; hold; end; click; answer A2; log ?A1 new A1 ?A2 ?A2; state off -1 1;"
               "answer A2; log; state off -1 1";
        QTest::newRow("stop during the open of a file still wins")
            << "slowopen; press 1; click; opened; log ?A1 new A1 ?A1 pause; state off -1 0";
        // The scroll list holds only row 2: row 0 belonged to an open that was overtaken and never
        // reported success.
        QTest::newRow("a newer answer overtakes a file that is still opening")
            << "slowopen; press 1; press 3; opened; log ?A1 new A1 ?A3 A3; state on 2 2; scrolls 2";
        QTest::newRow("a file that ends before its open completes is not played again")
            << "slowopen; press 1; endsoon; opened; log ?A1 new A1 ?A2 A2; state on 1 1; scrolls 1";
        QTest::newRow("a stored mode outside 1 to 4 counts as mode 1")
            << "mode 7; press 1; end; end; log ?A1 new A1 ?A2 A2 ?A3 A3";
        // Leaving keeps the ayah index and the surah in the shared state. The new reader of surah
        // 2 resumes at A5 from them, while surah 3 does not match and starts at its first ayah.
        QTest::newRow("another surah starts at its first ayah; the same surah where it was")
            << "press 4; end; leave; log ?A4 new A4 ?A5 A5 stop release; state off -1 4;"
               "reader 2 12; click; log ?A5 new A5; leave; reader 3 9; click; log stop release ?A1 new A1; state on 0 0";
        QTest::newRow("leaving a playing reader switches off at once and ignores late answers")
            << "press 2; hold; end; leave; state off -1 2; answer A3; log ?A2 new A2 ?A3 stop release; scrolls 1";
        QTest::newRow("leaving a playing reader: a late failure is ignored too")
            << "press 2; hold; end; leave; fail A3; log ?A2 new A2 ?A3 stop release; state off -1 2";
        QTest::newRow("a file the player cannot open ends playback")
            << "broken A2; press 1; end; log ?A1 new A1 ?A2 A2 stop release FAIL; state off -1 1";
        QTest::newRow("a file that fails while it plays ends playback")
            << "press 1; crash; log ?A1 new A1 stop release FAIL; state off -1 0";
        // Compare the stalled file in the last row: an idle engine passes for a normal end and A2
        // follows, whereas a position that stands still counts as a failure.
        QTest::newRow("a lost end of file: an idle engine counts as the end")
            << "press 1; lose; log ?A1 new A1 ?A2 A2; state on 1 1";
        // The player bar's controls.
        QTest::newRow("next and previous ayah start from the ayah's first file of the mode")
            << "mode 3; press 5; end; language T; next; language A; log ?A5 new A5 ?T5 T5 ?A6 A6;"
               "state on 5 5; previous; previous; log ?A5 A5 ?A4 A4; state on 3 3; scrolls 4 4 5 4 3";
        // With nothing played, next behaves as if the first ayah were current. At the edges the
        // step stays on the same ayah and plays it afresh, hence the doubled A12 and A1.
        QTest::newRow("next with nothing played starts the second ayah; the ends clamp")
            << "next; log ?A2 new A2; state on 1 1; press 12; next; log ?A12 A12 ?A12 A12;"
               "press 1; previous; log ?A1 A1 ?A1 A1; state on 0 0";
        QTest::newRow("stop forgets the ayah and ignores the file on its way")
            << "press 4; hold; end; stop; state off -1 -1; answer A5; log ?A4 new A4 ?A5 stop release;"
               "click; answer A1; log ?A1 new A1; state on 0 0";
        QTest::newRow("a file whose position stops advancing fails")
            << "press 1; stall; log ?A1 new A1 stop release FAIL; state off -1 0";
    }

    void sequencing()
    {
        QFETCH(QString, script);
        // Stops at the first step that fails, since the later ones would only fail in its wake,
        // and names that step next to the values compared.
        for (const QString &text : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!step(text.trimmed()))
                QFAIL(qPrintable(QStringLiteral("at step: ") + text.trimmed()));
        }
    }

    // Repetition, the pause after an ayah, the range, play on and the sleep timer. The
    // surah has 12 ayahs unless a case opens another reader; `wait` moves the fake clock.
    void listening_data()
    {
        QTest::addColumn<QString>("script");
        // Each ayah N times: a repetition is the mode's files of the ayah.
        QTest::newRow("mode 1, each ayah twice, to the end of the surah")
            << "repeat 2; press 11; counts 1 1; end; counts 2 1; end; counts 1 1; run;"
               "log ?A11 new A11 ?A11 A11 ?A12 A12 ?A12 A12 stop release; state off -1 -1";
        QTest::newRow("mode 2, each ayah three times")
            << "mode 2; repeat 3; press 12; run; log ?T12 new T12 ?T12 T12 ?T12 T12 stop release";
        QTest::newRow("mode 3 twice: the translation follows each recitation")
            << "mode 3; repeat 2; press 11; run;"
               "log ?A11 new A11 ?T11 T11 ?A11 A11 ?T11 T11 ?A12 A12 ?T12 T12 ?A12 A12 ?T12 T12"
               " stop release";
        QTest::newRow("mode 4 twice")
            << "mode 4; repeat 2; press 12; run; log ?T12 new T12 ?A12 A12 ?T12 T12 ?A12 A12 stop release";
        // Six ends finish three pairs of recitation and translation, so A4 is then in its fourth
        // repetition.
        QTest::newRow("without end: the translation is still heard, until stopped")
            << "mode 3; repeat 0; press 4; end; end; end; end; end; end; counts 4 1;"
               "log ?A4 new A4 ?T4 T4 ?A4 A4 ?T4 T4 ?A4 A4 ?T4 T4 ?A4 A4;"
               "stop; state off -1 -1; log stop release";
        // The new number is looked at when the ayah ends: the second hearing already exceeds 1, so
        // A2 follows.
        QTest::newRow("fewer repetitions chosen during the second: on to the next ayah")
            << "repeat 3; press 1; end; repeat 1; end; log ?A1 new A1 ?A1 A1 ?A2 A2; counts 1 1";
        // The press and nine ends make ten hearings of A1, and the tenth end moves on to A2. With
        // -3 ayah 2 is heard just that once.
        QTest::newRow("more than 10 counts as 10, a negative count as once")
            << "repeat 25; press 1; end; end; end; end; end; end; end; end; end; log"
               " ?A1 new A1 ?A1 A1 ?A1 A1 ?A1 A1 ?A1 A1 ?A1 A1 ?A1 A1 ?A1 A1 ?A1 A1 ?A1 A1; end;"
               "log ?A2 A2; repeat -3; end; log ?A3 A3";
        // A stop in the middle of a repetition stops; play starts the count again.
        QTest::newRow("the play control in the middle of a repetition")
            << "mode 3; repeat 3; press 2; end; end; counts 2 1; click; state off -1 1;"
               "log ?A2 new A2 ?T2 T2 ?A2 A2 ?A2 pause; click; counts 1 1; end; end; end;"
               "log ?A2 A2 ?T2 T2 ?A2 A2 ?T2 T2";
        QTest::newRow("stop in the middle of a repetition forgets the ayah")
            << "repeat 2; press 5; end; stop; state off -1 -1; log ?A5 new A5 ?A5 A5 stop release;"
               "click; log ?A1 new A1";
        // The pause after an ayah.
        QTest::newRow("mode 1, a fixed pause after each ayah, the row still marked")
            << "pause 2; press 1; end; pausing yes; state on 0 0; log ?A1 new A1; wait 1999;"
               "log; wait 1; pausing no; log ?A2 A2; state on 1 1";
        // A pause of -1 means the playing time of the ayah: 2500 ms of T1 are followed by 2500 ms
        // of silence, 700 ms of T2 by 700.
        QTest::newRow("mode 2, as long as the ayah just played")
            << "mode 2; pause -1; press 1; wait 2500; end; wait 2499; log ?T1 new T1;"
               "wait 1; log ?T2 T2; wait 700; end; wait 699; log; wait 1; log ?T3 T3";
        // The lengths of both files add up, 1200 + 800 = 2000 ms, and there is no pause between
        // the two.
        QTest::newRow("mode 3, the pause after the pair, as long as both files")
            << "mode 3; pause -1; press 1; wait 1200; end; log ?A1 new A1 ?T1 T1; pausing no;"
               "wait 800; end; pausing yes; wait 1999; log; wait 1; log ?A2 A2";
        QTest::newRow("mode 4, a pause between the repetitions of an ayah too")
            << "mode 4; repeat 2; pause 1.5; press 1; end; end; log ?T1 new T1 ?A1 A1; wait 1500;"
               "end; end; wait 1500; log ?T1 T1 ?A1 A1 ?T2 T2";
        QTest::newRow("no pause after the last ayah: the surah ends at once")
            << "pause 3; press 12; end; state off -1 -1; pausing no; log ?A12 new A12 stop release";
        // The click logs ?A1 but no `pause`, as no file is playing. The long wait shows that the
        // pending pause was cancelled and does not start A2 later.
        QTest::newRow("the play control during a pause stops; nothing comes after it")
            << "pause 5; press 1; end; click; state off -1 0; pausing no; wait 10000;"
               "log ?A1 new A1 ?A1; click; log ?A1 A1; state on 0 0";
        QTest::newRow("a long press during a pause plays that row at once")
            << "pause 5; press 1; end; press 7; pausing no; wait 5000; log ?A1 new A1 ?A7 A7;"
               "state on 6 6";
        QTest::newRow("a pause chosen during the pause that runs does not lengthen it")
            << "pause 1; press 1; end; pause 30; wait 1000; log ?A1 new A1 ?A2 A2";
        // A range of the surah.
        QTest::newRow("a range repeated twice, then the end")
            << "range 3 5 2; press 3; counts 1 1; end; end; end; counts 1 2; run;"
               "log ?A3 new A3 ?A4 A4 ?A5 A5 ?A3 A3 ?A4 A4 ?A5 A5 stop release; state off -1 -1";
        QTest::newRow("mode 3, the control starts at the range, each ayah twice")
            << "mode 3; repeat 2; range 11 12 2; click; run;"
               "log ?A11 new A11 ?T11 T11 ?A11 A11 ?T11 T11 ?A12 A12 ?T12 T12 ?A12 A12 ?T12 T12"
               " ?A11 A11 ?T11 T11 ?A11 A11 ?T11 T11 ?A12 A12 ?T12 T12 ?A12 A12 ?T12 T12 stop release";
        // The way from ayah 10 to the range's end counts as the first pass, so two passes leave
        // just one return to ayah 11.
        QTest::newRow("started before the range: on to its end, then back to its start")
            << "range 11 12 2; press 10; run; log ?A10 new A10 ?A11 A11 ?A12 A12 ?A11 A11 ?A12 A12"
               " stop release";
        // Files 2 3, 2 3 and then 2 again: the last one opens the third pass, while the repetition
        // of the ayah remains 1.
        QTest::newRow("a range without end, with a pause after each ayah")
            << "range 2 3 0; pause 1; press 2; end; wait 1000; end; wait 1000; end; wait 1000;"
               "end; wait 1000; counts 1 3; log ?A2 new A2 ?A3 A3 ?A2 A2 ?A3 A3 ?A2 A2";
        QTest::newRow("a paused ayah outside the range: play starts at the range")
            << "press 8; click; range 2 3 1; click; log ?A8 new A8 ?A8 pause ?A2 A2; state on 1 1";
        QTest::newRow("another surah's range does not apply here")
            << "range 11 12 2; reader 3 12; press 11; run; log ?A11 new A11 ?A12 A12 stop release";
        // 40 becomes 12, so the end of A12 leads back to A11. With the range gone, the next A12
        // ends the surah although a second pass was due anyway.
        QTest::newRow(
            "a range past the surah's end is taken into it; none again after it is cleared")
            << "range 11 40 2; press 12; end; log ?A12 new A12 ?A11 A11; norange; end; end;"
               "log ?A12 A12 stop release";
        // Play on.
        QTest::newRow("play on from 113 into 114, which ends the session")
            << "reader 113 5; playon on; press 5; end; log ?A5 new A5 stop release open114;"
               "state on -1 4; reader 114 6; log ?A1 new A1; at 114:1; state on 0 0; scrolls 4 0;"
               "press 6; end; state off -1 -1; log ?A6 A6 stop release";
        QTest::newRow("play on off: 113 ends there")
            << "reader 113 5; press 5; end; log ?A5 new A5 stop release; state off -1 -1";
        // Here the pause after the last ayah is kept, because playback goes on: the next surah is
        // requested only after the full 2000 ms. Without play on the surah ends at once, pause or
        // not.
        QTest::newRow("play on after the pause; the next reader plays in the mode and repeats")
            << "reader 113 5; playon on; pause 2; mode 3; repeat 2; press 5; end; end; wait 2000; end;"
               "end; log ?A5 new A5 ?T5 T5 ?A5 A5 ?T5 T5; wait 1999; log; wait 1;"
               "log stop release open114; reader 114 6; end; end; wait 2000;"
               "log ?A1 new A1 ?T1 T1 ?A1 A1; counts 2 1";
        // Between two readers the state reads "on" with no player and no row. The click has to
        // withdraw that, or the list arriving with `loaded` would start the surah.
        QTest::newRow("between the two readers, the play control of the next one stops")
            << "reader 113 5; playon on; press 5; end; reader 114 6 later; click; state off -1 4;"
               "loaded; log ?A5 new A5 stop release open114; state off -1 4";
        QTest::newRow("between the two readers, stop forgets the ayah")
            << "reader 113 5; playon on; press 5; end; reader 114 6 later; stop; state off -1 -1;"
               "loaded; log ?A5 new A5 stop release open114; state off -1 -1";
        QTest::newRow("the next reader left before its list: playback is off")
            << "reader 113 5; playon on; press 5; end; reader 114 6 later; leave; state off -1 4;"
               "reader 114 6; log ?A5 new A5 stop release open114; state off -1 -1";
        QTest::newRow("the next reader's list cannot be loaded: playback is off")
            << "reader 113 5; playon on; press 5; end; reader 114 6 later; loadfails; state off -1 4;"
               "loaded; log ?A5 new A5 stop release open114; state off -1 4";
        // Playback was still on when the old reader went, so dispose() must withdraw the pending
        // start as well; otherwise surah 114, opened later by hand, would begin to play by itself.
        QTest::newRow("the next surah never opened: leaving the old reader switches off")
            << "reader 113 5; playon on; press 5; end; state on -1 4; leave; state off -1 4;"
               "reader 114 6; log ?A5 new A5 stop release open114; state off -1 -1";
        // The sleep timer.
        QTest::newRow("sleep: up in the middle of an ayah, its translation still plays")
            << "sleep 15; remaining 900; mode 3; press 1; wait 1500; remaining 899; wait 898500;"
               "remaining 0; sleeping 15; end; log ?A1 new A1 ?T1 T1; state on 0 0; end;"
               "log stop release; state off -1 0; sleeping 0; click; log ?A1 new A1; state on 0 0";
        // The 15 minutes are up 5 ms into the pause. The ayah is already over, so there is no file
        // left to wait for and A2 must not start.
        QTest::newRow("sleep: up during the pause after an ayah")
            << "sleep 15; pause 10; press 1; wait 899995; end; pausing yes; wait 10000;"
               "log ?A1 new A1 stop release; state off -1 0; sleeping 0";
        QTest::newRow("sleep: up with nothing playing, it just ends")
            << "sleep 30; wait 1799999; sleeping 30; wait 1; sleeping 0; press 1; end;"
               "log ?A1 new A1 ?A2 A2; state on 1 1";
        // The timer is up but waits for the ayah to end. The stop by hand uses it up, so the
        // playback started afterwards runs on through A2 and A3.
        QTest::newRow(
            "sleep: up, then stopped by hand before the ayah ended; play is not cut short")
            << "sleep 15; press 1; wait 900000; click; sleeping 0; click; end; end;"
               "log ?A1 new A1 ?A1 pause ?A1 A1 ?A2 A2 ?A3 A3";
        // The hour passes after the timer was switched off, and A2 still follows. The new 15
        // minutes count from their own choice and end playback after A2.
        QTest::newRow("sleep: switched off before it is up, and chosen again from now")
            << "sleep 60; wait 60000; sleep 0; remaining 0; press 1; wait 3600000; end; log ?A1 new A1 ?A2 A2;"
               "sleep 15; remaining 900; wait 900000; end; log stop release; state off -1 1";
        // The sleep timer belongs to the shared state, which init() clears, and not to one reader,
        // so it is still running after the change to surah 114.
        QTest::newRow("sleep: the timer goes on into the next surah")
            << "reader 113 5; playon on; sleep 15; press 5; end; reader 114 6; wait 900000; end;"
               "log ?A5 new A5 stop release open114 ?A1 new A1 stop release; state off -1 0; at 114:1";
    }

    void listening()
    {
        QFETCH(QString, script);
        for (const QString &text : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!step(text.trimmed()))
                QFAIL(qPrintable(QStringLiteral("at step: ") + text.trimmed()));
        }
    }

    // Once a file plays, the next one of the mode is fetched ahead; none after the last.
    void prefetchesTheNextFileOfTheMode_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("prefetched");
        // One entry for each file that starts: A5 fetches T5, T5 fetches A6, A6 fetches T6.
        QTest::newRow("mode 3") << "mode 3; press 5; end; end"
                                << "T5 A6 T6";
        QTest::newRow("mode 4 to the end") << "mode 4; press 11; end; end; end"
                                           << "A11 T12 A12";
        QTest::newRow("mode 1, last ayah") << "press 12"
                                           << "";
        // The answer arrives after the stop, so no file is opened and nothing is fetched ahead.
        QTest::newRow("stopped: nothing more") << "hold; press 1; click; answer A1"
                                               << "";
        // The first A1 is followed by itself and needs no fetch; the second is followed by A2. A2
        // will be repeated in its turn, so it adds nothing.
        QTest::newRow("a repeated file is not fetched again") << "repeat 2; press 1; end; end"
                                                              << "A2";
        // Only a file that directly follows itself is skipped. Here the two languages alternate,
        // so T1 and A1 are asked for again.
        QTest::newRow("mode 3 repeated") << "mode 3; repeat 2; press 1; end; end; end"
                                         << "T1 A1 T1 A2";
        // Starting A4 in the first pass fetches A3, the file the second pass begins with.
        QTest::newRow("the range's end is followed by its start")
            << "range 3 4 2; press 3; end; end"
            << "A4 A3 A4";
        QTest::newRow("the last pass ends there") << "range 3 4 1; press 3; end"
                                                  << "A4";
        QTest::newRow("not into the next surah") << "playon on; press 12"
                                                 << "";
    }
    void prefetchesTheNextFileOfTheMode()
    {
        QFETCH(QString, script);
        QFETCH(QString, prefetched);
        for (const QString &text : script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            QVERIFY2(step(text.trimmed()), qPrintable(text));
        // Order and repeats count too, not just which files were fetched.
        QCOMPARE(m_prefetches.join(QLatin1Char(' ')), prefetched);
    }

    // A view that shows the playing ayah reads the surah and the index whenever either
    // notifies: the last notification finds both as they end, also when a second reader
    // plays its own first ayah while the first reader's first ayah plays (the index stays 0).
    void theSharedValuesNotifyWithTheirSurah()
    {
        PlaybackState &s = playbackState();
        QStringList seen;
        // Declared after `seen` and so destroyed before it. That cuts the connections to the
        // shared state, which outlives this test, while the list they write to still exists.
        QObject watch;
        for (auto changed :
             {&PlaybackState::playingAyeIndexChanged, &PlaybackState::playingSurahIdChanged}) {
            connect(&s, changed, &watch, [&] {
                seen << QStringLiteral("%1:%2").arg(s.playingSurahId()).arg(s.playingAyeIndex());
            });
        }
        QVERIFY(step("press 1"));
        // Only the last notification is checked here, since the two values change one after the
        // other.
        QCOMPARE(seen.last(), QStringLiteral("2:0"));

        auto surah = std::make_shared<Soureh>();
        surah->id = 108;
        surah->verse = 3;
        std::vector<SourehItemPtr> items;
        for (int verse = 1; verse <= 3; ++verse) {
            items.push_back(std::make_shared<SourehItem>());
            items.back()->chapter = 108;
            items.back()->verse = verse;
        }
        // Its requests are never answered, so the check below sees what the long press alone does
        // to the shared state.
        ReaderPlayback other([](const SourehItemPtr &, bool, quint64, bool) {},
                             [script = m_script]() -> std::unique_ptr<PlaybackPlayer> {
                                 return std::make_unique<FakePlayer>(script);
                             });
        other.setSurah(surah);
        other.setItems(items);
        // Drops what the first reader's start and the setup of the second have notified.
        seen.clear();
        other.longPress(0);
        // The index is 0 before and after, so a change of surah has to notify by itself, exactly
        // once and with both values final.
        QCOMPARE(seen, QStringList{QStringLiteral("108:0")});
        other.dispose();
    }
};

// Needs no window system: a QCoreApplication is enough for the events that settle() works off.
QTEST_GUILESS_MAIN(TestReaderPlayback)
#include "test_reader_playback.moc"
