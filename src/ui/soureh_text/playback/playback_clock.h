#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A call the clock will make later; destroying it cancels the call, also from inside the
// call itself.
class PlaybackTimer {
public:
    explicit PlaybackTimer(std::shared_ptr<bool> live) : m_live(std::move(live)) { }
    ~PlaybackTimer() { *m_live = false; }
    PlaybackTimer(const PlaybackTimer &) = delete;
    PlaybackTimer &operator=(const PlaybackTimer &) = delete;

private:
    std::shared_ptr<bool> m_live;
};

// The time reader playback waits by: the pause after an ayah and the sleep timer. Tests
// put in a clock they move by hand, so nothing there waits for real time. GUI thread only.
class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    // Time since an arbitrary start; never goes back.
    virtual std::chrono::milliseconds now() const = 0;
    // Calls `callback` once `delay` has passed, unless the timer is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<PlaybackTimer>
    callAfter(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
};

// Monotonic time and Qt's timers.
PlaybackClock &systemPlaybackClock();
