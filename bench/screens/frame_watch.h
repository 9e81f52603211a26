#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>
#include <functional>
#include <vector>

// Frame marks of one window, for the screens' figures. Needs the basic render loop
// (QSG_RENDER_LOOP=basic), where synchronising and swapping happen on the GUI thread: what an
// armed condition sees after a frame's synchronisation is what that frame draws.
class FrameWatch : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameWatch(QQuickWindow *window);

    // Records the first frame from now on whose scene satisfies `shows`.
    void arm(std::function<bool()> shows);
    bool hit() const { return m_hit; }
    Clock::time_point hitTime() const { return m_hitTime; }
    // Frames swapped so far (a frame counter to take differences of).
    int frames() const { return m_frames; }
    // The number of the frame that satisfied the condition.
    int hitFrame() const { return m_hitFrame; }

    // Per-frame samples while sampling: wall time between two swaps, and the CPU time of the
    // whole process (every thread: render threads of the GL driver, the database worker)
    // spent between them, both in milliseconds.
    void startSampling();
    void stopSampling();
    const std::vector<double> &intervals() const { return m_intervals; }
    const std::vector<double> &cpu() const { return m_cpu; }

Q_SIGNALS:
    void swapped();

private:
    void afterSync();
    void afterSwap();

    QPointer<QQuickWindow> m_window;
    std::function<bool()> m_shows;
    bool m_synced = false;
    bool m_hit = false;
    int m_frames = 0;
    int m_hitFrame = -1;
    Clock::time_point m_hitTime;
    bool m_sampling = false;
    Clock::time_point m_lastSwap;
    double m_lastCpu = 0;
    std::vector<double> m_intervals;
    std::vector<double> m_cpu;
};

namespace screens {

// Process CPU time, milliseconds.
double processCpuMs();
// Resident set size now, MiB.
double currentRssMiB();

// The first item of that object name in the visual tree under root (root included).
QQuickItem *findItem(QQuickItem *root, const QString &objectName);

// Whether a ListView is on screen with rows in it: effectively visible and opaque, inside
// the window, and with a laid-out row (row `row`, or any when -1) in its viewport.
bool listShowsRows(QQuickItem *list, int row = -1);

// Runs the event loop until pred() holds (checked every 5 ms) or
// timeoutMs passes; returns pred().
bool waitFor(const std::function<bool()> &pred, int timeoutMs);
// Runs the event loop for ms milliseconds.
void wait(int ms);
// Runs the event loop until the window has drawn no frame for quietMs (at most maxMs).
void waitQuiet(FrameWatch &watch, int quietMs, int maxMs);

double percentile(std::vector<double> values, double p);

} // namespace screens
