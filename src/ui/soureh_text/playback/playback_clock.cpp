#include "ui/soureh_text/playback/playback_clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class SystemClock : public PlaybackClock {
public:
    SystemClock() { m_started.start(); }

    std::chrono::milliseconds now() const override
    {
        return std::chrono::milliseconds(m_started.elapsed());
    }

    std::unique_ptr<PlaybackTimer> callAfter(std::chrono::milliseconds delay,
                                             std::function<void()> callback) override
    {
        auto live = std::make_shared<bool>(true);
        // The timer object is Qt's own; a cancelled call only finds its flag down, so the
        // owner of the callback may be gone by then.
        QTimer::singleShot(delay, [live, callback = std::move(callback)] {
            if (*live)
                callback();
        });
        return std::make_unique<PlaybackTimer>(std::move(live));
    }

private:
    QElapsedTimer m_started;
};

} // namespace

PlaybackClock &systemPlaybackClock()
{
    static SystemClock clock;
    return clock;
}
