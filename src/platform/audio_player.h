#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>

struct mpv_handle;

// A local file the audio engine could not open or play, or a player that was released.
class AudioPlayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine found no audio output to play through (no sound device or server).
class AudioOutputError : public AudioPlayerError {
public:
    using AudioPlayerError::AudioPlayerError;
};

// Plays one local audio file at a time through libmpv. Lives on the GUI thread; the engine's
// events are drained there, so every signal arrives on the GUI thread.
class AudioPlayer : public QObject {
    Q_OBJECT

public:
    // The engine's audio output ("" lets the engine choose; tests use "null"). Applies to
    // players created afterwards.
    static void setAudioOutput(const QString &ao);
    static QString audioOutput();
    // Whether an errorOccurred() message means that no audio output could be opened.
    static bool isOutputFailure(const QString &message);

    // Throws AudioPlayerError when the engine cannot be started with these settings.
    explicit AudioPlayer(QObject *parent = nullptr);
    ~AudioPlayer() override;
    AudioPlayer(const AudioPlayer &) = delete;
    AudioPlayer &operator=(const AudioPlayer &) = delete;

    // Replaces whatever was loaded and plays the file. Completes once playback has begun;
    // throws AudioPlayerError when the engine cannot play the file. An open that another
    // open, stop() or release() overtakes completes without error.
    QCoro::Task<> open(const QString &path);

    // Resumes the file that is loaded, or plays the last opened file again when it has
    // ended or was stopped.
    void play();
    QCoro::Task<> pause();
    QCoro::Task<> stop();

    // Applies to the file in play and to later files of this player.
    void setSpeed(double speed);
    double speed() const { return m_speed; }

    bool isPlaying() const;

    // Asked of the engine itself, not learnt from its events, so that a lost event cannot
    // hide them: seconds into the file in play (negative when none or unknown), and
    // whether the engine holds no file at all (true once released).
    double position() const;
    bool isEngineIdle() const;

    // Frees the engine. A released player plays nothing again; open() then throws.
    void release();
    bool isReleased() const { return m_handle == nullptr; }

Q_SIGNALS:
    // true once for each file that plays to its end; false when another file starts.
    // Never true for a file that was replaced or stopped.
    void completion(bool completed);
    // A file failed inside the engine while no open() was waiting for it (open() throws
    // instead). Slots must not delete the player directly; use deleteLater().
    void errorOccurred(const QString &message);
    void playingChanged(bool playing);

private:
    void drainEvents();
    void handleEvent(const struct mpv_event &event);
    void settleOpen(std::int64_t entry, const QString &error);
    void settleAllOpens(const QString &error);
    void setPlaying(bool playing);
    std::int64_t startLoad(const QString &path);

    mpv_handle *m_handle = nullptr;
    std::atomic<bool> m_drainQueued{false};
    // Entry the engine is working on (from its start-file event); 0 between files.
    std::int64_t m_engineEntry = 0;
    // Playlist entry of the file this player considers current; events of other entries
    // (replaced or stopped files) are ignored. 0: none.
    std::int64_t m_currentEntry = 0;
    bool m_loaded = false;
    bool m_paused = false;
    bool m_playing = false;
    double m_speed = 1.0;
    QString m_lastPath;
    // Opens waiting for their file to start, by playlist entry. The value is the error text,
    // empty when playback began or the open was overtaken.
    std::map<std::int64_t, std::shared_ptr<QPromise<QString>>> m_pendingOpens;
};
