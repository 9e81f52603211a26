/*
 * Holds the shared playback values; each setter returns early when nothing changes and otherwise
 * stores the value before signalling, so a slot that reads it back sees the new one.
 */
#include "ui/soureh_text/playback/playback_state.h"

#include <utility>

void PlaybackState::setPlayingAyeIndex(qint64 index)
{
    if (m_playingAyeIndex == index)
        return;
    m_playingAyeIndex = index;
    Q_EMIT playingAyeIndexChanged();
}

void PlaybackState::setPlayingIndex(qint64 index)
{
    if (m_playingIndex == index)
        return;
    // Swaps in the new row and keeps the old one, which the signal has to carry.
    const qint64 previous = std::exchange(m_playingIndex, index);
    Q_EMIT playingIndexChanged(previous);
}

void PlaybackState::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

void PlaybackState::setPlayingSurahId(qint64 id)
{
    if (m_playingSurahId == id)
        return;
    m_playingSurahId = id;
    Q_EMIT playingSurahIdChanged();
}

void PlaybackState::setRange(const PlaybackRange &range)
{
    if (m_range == range)
        return;
    m_range = range;
    Q_EMIT rangeChanged();
}

void PlaybackState::setSleep(int minutes, std::chrono::milliseconds deadline)
{
    // Every way of switching off is stored as 0 minutes and a zero deadline, so switching off
    // twice signals once.
    if (minutes <= 0) {
        minutes = 0;
        deadline = {};
    }
    if (minutes == m_sleepMinutes && deadline == m_sleepDeadline)
        return;
    m_sleepMinutes = minutes;
    m_sleepDeadline = deadline;
    Q_EMIT sleepChanged();
}

PlaybackState &playbackState()
{
    // Allocated once and not deleted, so no static destructor runs for it at exit.
    static PlaybackState *state = new PlaybackState;
    return *state;
}
