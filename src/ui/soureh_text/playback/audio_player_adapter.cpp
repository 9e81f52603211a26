/*
 * Passes reader playback calls on to an AudioPlayer and relays its completion and error signals
 * under the PlaybackPlayer names. It also holds the factory for such players and the early load of
 * the engine's library.
 */
#include "ui/soureh_text/playback/audio_player_adapter.h"

#include "platform/audio_player.h"
#include "platform/mpv_library.h"

#include <QThreadPool>

AudioPlayerAdapter::AudioPlayerAdapter(QObject *parent)
    : PlaybackPlayer(parent), m_player(new AudioPlayer(this))
{
    connect(m_player, &AudioPlayer::completion, this, &PlaybackPlayer::completion);
    connect(m_player, &AudioPlayer::errorOccurred, this, &PlaybackPlayer::failed);
}

// Nothing to delete by hand: m_player was created with this object as its parent, so QObject
// destroys it.
AudioPlayerAdapter::~AudioPlayerAdapter() = default;

QCoro::Task<> AudioPlayerAdapter::open(QString path)
{
    co_await m_player->open(path);
}

void AudioPlayerAdapter::play()
{
    m_player->play();
}

QCoro::Task<> AudioPlayerAdapter::pause()
{
    return m_player->pause();
}

QCoro::Task<> AudioPlayerAdapter::stop()
{
    return m_player->stop();
}

void AudioPlayerAdapter::setSpeed(double speed)
{
    m_player->setSpeed(speed);
}

bool AudioPlayerAdapter::isPlaying() const
{
    return m_player->isPlaying();
}

void AudioPlayerAdapter::release()
{
    m_player->release();
}

double AudioPlayerAdapter::position() const
{
    return m_player->position();
}

bool AudioPlayerAdapter::isIdle() const
{
    return m_player->isEngineIdle();
}

std::unique_ptr<PlaybackPlayer> makeAudioPlayerAdapter()
{
    return std::make_unique<AudioPlayerAdapter>();
}

void preloadAudioEngine()
{
    // Saves queuing a task when the library is already there.
    if (mpvlib::isLoaded())
        return;
    // The global pool is waited for when the application ends, so the load never races exit.
    QThreadPool::globalInstance()->start([] {
        // An exception must not leave the task, as it would end the program from the worker
        // thread.
        try {
            mpvlib::load();
        } catch (const std::exception &) {
            // The first player reports it, where the user can see it.
        }
    });
}
