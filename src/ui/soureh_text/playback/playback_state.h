#pragma once

#include <QObject>

#include <chrono>

// The range of ayahs of one surah that playback repeats, by ayah number; none when surahId
// is 0. repeat: how many times the whole range plays, 0 without end.
struct PlaybackRange {
    qint64 surahId = 0;
    qint64 first = 0;
    qint64 last = 0;
    int repeat = 1;
    bool operator==(const PlaybackRange &) const = default;
};

// The playback values every reader shares. They outlive any one reader, so a reader that
// replaces another (next surah, a juz, a page) finds them as the last one left them.
//   playingAyeIndex: list index of the ayah whose audio was requested last; -1 when
//                    playback ran to the end of a surah or never started.
//   playingIndex:    the row drawn as playing; -1 marks none.
//   playing:         playback is switched on (what the play and stop control shows).
//   playingSurahId:  the surah whose ayah list playingAyeIndex indexes; 0 before any.
//   range:           the range being repeated, for this run only.
//   sleep timer:     the minutes chosen (0: off) and when they are up, in the time of the
//                    readers' playback clock; for this run only.
// GUI thread only.
class PlaybackState : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 playingAyeIndex READ playingAyeIndex WRITE setPlayingAyeIndex NOTIFY
                   playingAyeIndexChanged)
    Q_PROPERTY(
        qint64 playingIndex READ playingIndex WRITE setPlayingIndex NOTIFY playingIndexChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(qint64 playingSurahId READ playingSurahId WRITE setPlayingSurahId NOTIFY
                   playingSurahIdChanged)

public:
    using QObject::QObject;

    qint64 playingAyeIndex() const { return m_playingAyeIndex; }
    void setPlayingAyeIndex(qint64 index);
    qint64 playingIndex() const { return m_playingIndex; }
    void setPlayingIndex(qint64 index);
    bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    qint64 playingSurahId() const { return m_playingSurahId; }
    void setPlayingSurahId(qint64 id);

    const PlaybackRange &range() const { return m_range; }
    void setRange(const PlaybackRange &range);
    int sleepMinutes() const { return m_sleepMinutes; }
    std::chrono::milliseconds sleepDeadline() const { return m_sleepDeadline; }
    // 0 minutes switches the timer off.
    void setSleep(int minutes, std::chrono::milliseconds deadline);

Q_SIGNALS:
    void playingAyeIndexChanged();
    // previous: the row that was marked before, so a list repaints two rows only.
    void playingIndexChanged(qint64 previous);
    void playingChanged();
    // Also when the index stays: the first ayah of another surah.
    void playingSurahIdChanged();
    void rangeChanged();
    void sleepChanged();

private:
    qint64 m_playingAyeIndex = -1;
    qint64 m_playingIndex = -1;
    bool m_playing = false;
    qint64 m_playingSurahId = 0;
    PlaybackRange m_range;
    int m_sleepMinutes = 0;
    std::chrono::milliseconds m_sleepDeadline{0};
};

// The process-wide values, created at first use.
PlaybackState &playbackState();
