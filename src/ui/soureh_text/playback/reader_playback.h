#pragma once

#include "data/model/soureh.h"
#include "data/model/soureh_item.h"
#include "ui/soureh_text/playback/playback_clock.h"
#include "ui/soureh_text/playback/playback_player.h"
#include "ui/soureh_text/playback/playback_state.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The playback of one reader screen: the order of files from ayah to ayah, the play and
// stop control, the speed control and the screen's audio player. It keeps the program-wide
// values of playbackState() (playing ayah, marked row, on/off, range, sleep timer) and asks
// its screen for each file through `playSound`; the screen answers with
// onPlayDownloadedSound() or onSoundError(), echoing the request number.
//
// Files per mode from ayah i (A recitation, T translation): 1: A(i), A(i+1)...;
// 2: T(i), T(i+1)...; 3: A(i), T(i), A(i+1)...; 4: T(i), A(i), T(i+1)... A mode outside 1..4
// counts as 1. Playback ends after the surah's last ayah, unless it plays on (below).
//
// Listening options:
//  - each ayah plays ayahRepeat times (0: without end). A repetition is the mode's files of
//    the ayah, so mode 3 twice is A1 T1 A1 T1 A2 T2...: the translation stays beside the
//    recitation it explains, every mode repeats the same way, and an ayah repeated without
//    end still has its translation heard (A1 A1 ... T1 would never reach T1);
//  - a range (ayahs a..b of the surah, chosen for this run) plays `repeat` times (0: without
//    end): past the end of b's repetitions playback goes back to a, and after the last pass
//    it ends. Play with a remembered ayah outside the range starts at a;
//  - after each repetition of an ayah, a pause of pauseAfterAyah seconds (-1: as long as
//    that repetition's files played), in the playback clock's time. The row stays marked;
//  - play on: at the end of a surah below 114, playback asks its screen to open the next
//    surah (playOnRequested) and gives its player up; the reader of that surah starts at its
//    first ayah when its list arrives. Playback stays on in between; a user action on
//    either reader in between calls the play on off;
//  - the sleep timer: once it is up, playback switches off at the end of the repetition in
//    play (or of the pause after it), as the user's switch-off leaves it; a timer that runs
//    out with nothing playing just ends.
// A user action (long press, the play control, next/previous, stop) starts counting
// repetitions and passes again.
//
// Rules beyond the plain order:
//  - only the answer to the latest request is played; answers and failures of older
//    requests are ignored, and the end of a file whose request has been overtaken
//    requests nothing;
//  - a ready file never starts while playback is off (a playing player is paused), and
//    nothing is requested while it is off: the user's stop wins, also between two files and
//    during a pause;
//  - the values belong to the reader that last started playback; another reader's
//    automatic steps and its dispose() leave them alone;
//  - a file that cannot be opened, fails while playing, or whose position stops advancing
//    for the stall limit ends playback with playbackFailed(); an engine that goes idle
//    without reporting the end counts as the end of the file. A file the player cannot play
//    is set aside so that the next request fetches it again (not when the fault is the
//    missing audio output);
//  - once a file plays, the next file of the sequence is asked for as a prefetch, so it is
//    there when its turn comes (not the file in play again, nor another surah's).
//
// GUI thread only. Nothing here throws.
class ReaderPlayback : public QObject {
    Q_OBJECT
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY speedChanged)
    // The language of the file requested last (true: the translation read aloud).
    Q_PROPERTY(bool translation READ isTranslation NOTIFY languageChanged)
    Q_PROPERTY(qint64 mode READ mode NOTIFY modeChanged)

public:
    // Sends the logic object's PlaySound for an ayah of the screen's surah. The answer may
    // come back before this returns. A prefetch (request 0) is not answered.
    using PlaySoundSender = std::function<void(const SourehItemPtr &item, bool isTranslation,
                                               quint64 request, bool prefetch)>;

    // The time the list takes to scroll to the row that starts playing.
    static constexpr int followScrollMs = 1000;
    // The bounds of the repeat counts (0 is "without end") and of a fixed pause, in seconds.
    static constexpr int maxRepeat = 10;
    static constexpr double maxPauseSeconds = 60;
    // pauseAfterAyah's value for a pause as long as the ayah just played.
    static constexpr double pauseAsLongAsAyah = -1;
    // The messages of playbackFailed(): a file the player cannot play (it is set aside, so
    // the next play fetches it again), and a player without an audio output.
    static QString unplayableMessage();
    static QString noOutputMessage();

    // The player is created when the first file is ready, and anew after each release.
    ReaderPlayback(PlaySoundSender playSound, PlaybackPlayerFactory playerFactory,
                   QObject *parent = nullptr, PlaybackClock &clock = systemPlaybackClock());
    // Disposes.
    ~ReaderPlayback() override;

    // The screen's surah. When the shared values belong to another surah and playback is
    // off, the playing ayah goes back to none, so that play starts at the first ayah.
    void setSurah(SourehPtr soureh);
    // The ayah list of the last successful load. A reader that a play on is waiting for
    // starts playing its first ayah here.
    void setItems(std::vector<SourehItemPtr> items);
    const std::vector<SourehItemPtr> &items() const { return m_items; }
    // The list could not be loaded: a play on waiting for this reader ends.
    void loadFailed();
    // The screen's copy of the playback mode; set it whenever the settings record changes.
    // It governs the step after the file in play.
    void setMode(qint64 playingSoundMode);
    qint64 mode() const { return m_mode; }

    // The listening options of the settings record (see the class comment). A count above
    // maxRepeat counts as maxRepeat, a negative one as once; a pause above maxPauseSeconds
    // as that, a negative one other than -1 as none.
    void setAyahRepeat(int times);
    int ayahRepeat() const { return m_ayahRepeat; }
    void setPauseAfterAyah(double seconds);
    double pauseAfterAyah() const { return m_pauseAfterAyah; }
    void setPlayOn(bool on);
    bool playOn() const { return m_playOn; }

    // The range of this reader's surah, by ayah number (taken into 1..the ayah count, last
    // not before first); repeat as an ayah's. Replaces any other surah's range. range() is
    // empty (surahId 0) when the range is another surah's or there is none.
    void setRange(qint64 firstAyah, qint64 lastAyah, int repeat);
    void clearRange();
    PlaybackRange range() const;

    // The sleep timer: 0 switches it off; any other count of minutes starts it from now.
    void setSleepMinutes(int minutes);
    int sleepMinutes() const { return playbackState().sleepMinutes(); }
    // Whole seconds left, rounded up; 0 when off or up.
    int sleepRemainingSeconds() const;

    // Where the sequence stands: the repetition of the playing ayah and the pass through the
    // range (both from 1), and whether it is in the pause after an ayah.
    int repetition() const { return m_repetition; }
    int rangePass() const { return m_rangePass; }
    bool pausing() const { return m_pause != nullptr; }

    double speed() const { return m_speed; }
    // "1.0X", "1.25X" ... "2.5X".
    QString speedText() const { return speedText(m_speed); }
    static QString speedText(double speed);

    // User actions.
    void longPress(qint64 row);
    void playStopClicked();
    void speedClicked();     // +0.25, past 2.5 back to 1.0
    void speedLongPressed(); // 1.0
    // The player bar: the previous or next ayah from its first file of the mode (playback
    // switched on, clamped to the surah), and stop, which also forgets the playing ayah, so
    // that play starts again at the first.
    void step(int delta);
    void stop();

    // Answers of the logic object. onSoundError() stops playback when the request is the
    // latest and then returns true (the screen shows the message); false otherwise.
    void onPlayDownloadedSound(const QString &path, quint64 request);
    bool onSoundError(quint64 request);

    // Leaving the reader: drops the player's signals, switches playback off and clears the
    // marker at once (when this reader owns them and has not handed them to the next
    // surah's reader), then stops and frees the player. No signal is emitted afterwards.
    void dispose();

    // Guard against a lost end of file: how often the player is looked at (default 1 s),
    // and how long its position may stay put before the file counts as failed (10 s). An
    // idle engine seen at two looks in a row counts as the end of the file.
    void setWatchdog(std::chrono::milliseconds interval, std::chrono::milliseconds stallLimit);

    // The language of the last file requested (true: the translation), and the player if
    // there is one (for tests).
    bool isTranslation() const { return m_isTranslation; }
    PlaybackPlayer *player() const { return m_player.get(); }

Q_SIGNALS:
    void speedChanged();
    void languageChanged();
    void modeChanged();
    void ayahRepeatChanged();
    void pauseAfterAyahChanged();
    void playOnChanged();
    void rangeChanged();
    void sleepChanged();
    void sleepRemainingChanged();
    // repetition, rangePass or pausing.
    void progressChanged();
    // Scroll the ayah list so that this row is at the top, over durationMs.
    void scrollToRow(qint64 row, int durationMs);
    // Playback ended because the player could not play a file; show the message.
    void playbackFailed(const QString &message);
    // The surah played to its end with play on: open the reader of `surahId` (the next).
    void playOnRequested(qint64 surahId);

private:
    // A place in the sequence: the ayah, the language of its file, the repetition of the
    // ayah and the pass through the range.
    struct Cursor {
        qint64 index = 0;
        bool translation = false;
        int repetition = 1;
        int pass = 1;
    };
    // What comes after a file: the other file of the same repetition, the first file of
    // the next repetition (of this ayah or another), the end of the range's last pass, or
    // the end of the surah.
    enum class Then { File, Repetition, RangeEnd, SurahEnd };
    struct Step {
        Then then;
        Cursor at;
    };

    bool ownsValues() const;
    bool isOn() const;
    void takeValues();
    qint64 itemCount() const { return static_cast<qint64>(m_items.size()); }
    bool startsWithTranslation() const { return m_mode == 2 || m_mode == 4; }
    void setPlayingAye(qint64 index);
    void request(qint64 index);
    QCoro::Task<> handleReady(QString path, quint64 request);
    QCoro::Task<> silence();
    bool ensurePlayer();
    // Starts the engine while the first file is on its way, when that is what playback waits
    // for; a failure is left for ensurePlayer() to report once the file is there.
    void warmPlayer();
    void adoptPlayer(std::unique_ptr<PlaybackPlayer> player);
    void onCompletion(bool completed);
    void onPlayerFailed(const QString &message);
    bool awaitingEndOfLatest() const;
    void nextFile();
    Cursor cursor() const;
    std::optional<std::pair<qint64, qint64>> rangeIndexes() const;
    Step following(const Cursor &at) const;
    bool endsSession(const Step &step) const;
    std::chrono::milliseconds pauseLength() const;
    void afterPause();
    void take(const Step &step);
    void endSession();
    void handOver();
    bool callOffPlayOn();
    void restartCounts();
    void setProgress(int repetition, int pass);
    void cancelPause();
    bool sleepIsUp() const;
    void armSleepTick();
    void onSleepTick();
    void armWatchdog();
    void disarmWatchdog();
    void checkProgress();
    void fail(const QString &why, const QString &message);
    void prefetchNext();
    void releasePlayer();
    void dropPlayer();
    void setSpeed(double speed);
    void setTranslation(bool translation);

    PlaySoundSender m_playSound;
    PlaybackPlayerFactory m_playerFactory;
    PlaybackClock &m_clock;
    SourehPtr m_soureh;
    std::vector<SourehItemPtr> m_items;
    qint64 m_mode = 1;
    double m_speed = 1.0;
    bool m_isTranslation = false;
    bool m_disposed = false;

    int m_ayahRepeat = 1;
    double m_pauseAfterAyah = 0;
    bool m_playOn = false;
    int m_repetition = 1;
    int m_rangePass = 1;
    // How long the files of the repetition in play have played, and when the file in play
    // started (none: nothing is timed).
    std::chrono::milliseconds m_repetitionPlayed{0};
    std::optional<std::chrono::milliseconds> m_fileStarted;
    std::unique_ptr<PlaybackTimer> m_pause;
    std::unique_ptr<PlaybackTimer> m_sleepTick;

    std::unique_ptr<PlaybackPlayer> m_player;
    // Changes whenever a player is created or dropped, so a step that awaited the player
    // can tell whether it still has the same one.
    quint64 m_playerGeneration = 0;

    quint64 m_requestCounter = 0;
    quint64 m_latestRequest = 0;
    // The request whose file was last started, and whether its end is still awaited.
    quint64 m_playingRequest = 0;
    QString m_playingPath;
    bool m_awaitingEnd = false;

    QTimer m_watchdog;
    std::chrono::milliseconds m_stallLimit{10000};
    QElapsedTimer m_sinceAdvance;
    double m_lastPosition = -1;
    int m_idleChecks = 0;
};
