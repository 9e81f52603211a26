#pragma once

#include "data/model/soureh.h"
#include "data/model/soureh_item.h"
#include "ui/soureh_text/playback/playback_player.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The playback of one reader screen: the order of files from ayah to ayah, the play and
// stop control, the speed control and the screen's audio player. It keeps the program-wide
// values of playbackState() (playing ayah, marked row, on/off) and asks its screen for each
// file through `playSound`; the screen answers with onPlayDownloadedSound() or
// onSoundError(), echoing the request number.
//
// Files per mode from ayah i (A recitation, T translation): 1: A(i), A(i+1)...;
// 2: T(i), T(i+1)...; 3: A(i), T(i), A(i+1)...; 4: T(i), A(i), T(i+1)... A mode outside 1..4
// counts as 1. Playback ends after the surah's last ayah.
//
// Rules beyond the plain order:
//  - only the answer to the latest request is played; answers and failures of older
//    requests are ignored, and the end of a file whose request has been overtaken
//    requests nothing;
//  - a ready file never starts while playback is off (a playing player is paused), and
//    nothing is requested while it is off: the user's stop wins, also between two files;
//  - the values belong to the reader that last started playback; another reader's
//    automatic steps and its dispose() leave them alone;
//  - a file that cannot be opened, fails while playing, or whose position stops advancing
//    for the stall limit ends playback with playbackFailed(); an engine that goes idle
//    without reporting the end counts as the end of the file. A file the player cannot play
//    is set aside so that the next request fetches it again (not when the fault is the
//    missing audio output);
//  - once a file plays, the next file of the mode is asked for as a prefetch, so it is
//    there when its turn comes.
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
    // The messages of playbackFailed(): a file the player cannot play (it is set aside, so
    // the next play fetches it again), and a player without an audio output.
    static QString unplayableMessage();
    static QString noOutputMessage();

    // The player is created when the first file is ready, and anew after each release.
    ReaderPlayback(PlaySoundSender playSound, PlaybackPlayerFactory playerFactory,
                   QObject *parent = nullptr);
    // Disposes.
    ~ReaderPlayback() override;

    // The screen's surah. When the shared values belong to another surah and playback is
    // off, the playing ayah goes back to none, so that play starts at the first ayah.
    void setSurah(SourehPtr soureh);
    // The ayah list of the last successful load.
    void setItems(std::vector<SourehItemPtr> items);
    const std::vector<SourehItemPtr> &items() const { return m_items; }
    // The screen's copy of the playback mode; set it whenever the settings record changes.
    // It governs the step after the file in play.
    void setMode(qint64 playingSoundMode);
    qint64 mode() const { return m_mode; }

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
    // marker at once (when this reader owns them), then stops and frees the player. No
    // signal is emitted afterwards.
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
    // Scroll the ayah list so that this row is at the top, over durationMs.
    void scrollToRow(qint64 row, int durationMs);
    // Playback ended because the player could not play a file; show the message.
    void playbackFailed(const QString &message);

private:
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
    void onCompletion(bool completed);
    void onPlayerFailed(const QString &message);
    bool awaitingEndOfLatest() const;
    void nextFile();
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
    SourehPtr m_soureh;
    std::vector<SourehItemPtr> m_items;
    qint64 m_mode = 1;
    double m_speed = 1.0;
    bool m_isTranslation = false;
    bool m_disposed = false;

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
