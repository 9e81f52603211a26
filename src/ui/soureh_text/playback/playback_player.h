#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// What reader playback needs of an audio player: one local file at a time. GUI thread
// only; signals arrive on the GUI thread. AudioPlayerAdapter is the real one; tests script
// their own.
class PlaybackPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Replaces whatever was loaded and starts the file; completes once it plays. Throws
    // when the file cannot be played. An open that a later open, stop() or release()
    // overtakes completes without error.
    virtual QCoro::Task<> open(QString path) = 0;
    virtual void play() = 0;
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> stop() = 0;
    // Applies to the file in play and to later files.
    virtual void setSpeed(double speed) = 0;
    virtual bool isPlaying() const = 0;
    // Frees the engine; the player is not used again afterwards.
    virtual void release() = 0;

    // Read by the watchdog that guards against a lost end of file, straight from the
    // engine rather than from its events: seconds into the file in play (negative when
    // unknown), and whether the engine holds no file at all.
    virtual double position() const = 0;
    virtual bool isIdle() const = 0;

Q_SIGNALS:
    // true once for each file that plays to its end; false when another file starts.
    void completion(bool completed);
    // A file failed inside the engine after it had started.
    void failed(const QString &message);
};

using PlaybackPlayerFactory = std::function<std::unique_ptr<PlaybackPlayer>()>;
