#pragma once

#include "ui/soureh_text/playback/playback_player.h"

class AudioPlayer;

// Reader playback over the program's libmpv player.
class AudioPlayerAdapter : public PlaybackPlayer {
    Q_OBJECT

public:
    // Throws AudioPlayerError when the audio engine cannot be started.
    explicit AudioPlayerAdapter(QObject *parent = nullptr);
    ~AudioPlayerAdapter() override;

    QCoro::Task<> open(QString path) override;
    void play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> stop() override;
    void setSpeed(double speed) override;
    bool isPlaying() const override;
    void release() override;
    double position() const override;
    bool isIdle() const override;

    AudioPlayer &player() { return *m_player; }

private:
    AudioPlayer *m_player; // a child
};

// The factory the reader uses.
std::unique_ptr<PlaybackPlayer> makeAudioPlayerAdapter();

// Starts loading the audio engine's library on a worker thread, so that the first player of
// a reader does not stall the window while it loads. Failures are left to that player.
void preloadAudioEngine();
