/*
 * Times a window's frames from two scene-graph signals and supplies the polling, item lookup and
 * statistics that measurements build on. An armed condition is tested after each synchronisation
 * until it holds; the next swap then turns it into a hit with a time and a frame number. The same
 * swap handler collects the per-frame samples. Waits run nested event loops, so frames and timers
 * go on being handled while the caller blocks.
 */
#include "frame_watch.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <string>

FrameWatch::FrameWatch(QQuickWindow *window) : m_window(window)
{
    // Direct connections run both slots inside the signal's emission; a queued slot would read the
    // clock and the scene later than the event it marks.
    connect(window, &QQuickWindow::afterSynchronizing, this, &FrameWatch::afterSync,
            Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &FrameWatch::afterSwap,
            Qt::DirectConnection);
}

void FrameWatch::arm(std::function<bool()> shows)
{
    m_shows = std::move(shows);
    m_synced = false;
    m_hit = false;
    // The frame counter runs on across arms, and m_hitTime keeps its old value, so it is
    // meaningful only once hit() is true.
    m_hitFrame = -1;
}

void FrameWatch::afterSync()
{
    if (m_shows && !m_hit && m_shows())
        m_synced = true;
}

void FrameWatch::afterSwap()
{
    const auto now = Clock::now();
    // Counted before the hit is recorded, so the hit frame includes itself: frames() read as 10
    // before a change drawn by the next swap gives hitFrame 11, a difference of 1.
    ++m_frames;
    if (m_synced && !m_hit) {
        m_hit = true;
        m_hitTime = now;
        m_hitFrame = m_frames;
    }
    if (m_sampling) {
        const double cpu = screens::processCpuMs();
        m_intervals.push_back(std::chrono::duration<double, std::milli>(now - m_lastSwap).count());
        m_cpu.push_back(cpu - m_lastCpu);
        m_lastCpu = cpu;
    }
    m_lastSwap = now;
    Q_EMIT swapped();
}

void FrameWatch::startSampling()
{
    m_intervals.clear();
    m_cpu.clear();
    m_sampling = true;
    // Without this fresh start the first sample would reach back to the last swap before sampling,
    // however long ago.
    m_lastSwap = Clock::now();
    m_lastCpu = screens::processCpuMs();
}

void FrameWatch::stopSampling()
{
    m_sampling = false;
}

namespace screens {

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double currentRssMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matches only at the line's start; stod skips the blanks and stops at the unit, so 204800
        // kB gives 200.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

namespace {

QQuickItem *itemAtIndex(QQuickItem *list, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                              Q_ARG(int, index));
    return item;
}

int indexAt(QQuickItem *list, qreal x, qreal y)
{
    int index = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, x),
                              Q_ARG(qreal, y));
    return index;
}

} // namespace

bool listShowsRows(QQuickItem *list, int row)
{
    if (!list || !list->window() || !list->isVisible() || list->width() <= 0 || list->height() <= 0)
        return false;
    // opacity() is an item's own value, so a transparent ancestor has to be looked for separately.
    for (QQuickItem *item = list; item; item = item->parentItem()) {
        if (item->opacity() <= 0)
            return false;
    }
    const QRectF window(QPointF(0, 0), QSizeF(list->window()->size()));
    const QRectF onScreen =
        list->mapRectToScene(QRectF(0, 0, list->width(), list->height())) & window;
    if (onScreen.isEmpty() || list->property("count").toInt() <= 0)
        return false;
    const qreal top = list->property("contentY").toReal();
    const qreal bottom = top + list->height();
    if (row < 0) {
        const qreal x = list->property("contentX").toReal() + list->width() / 2;
        // indexAt takes content coordinates: with contentY 1200 and height 600 it probes 1201,
        // then 1500 in case the first point falls between rows.
        row = indexAt(list, x, top + 1);
        if (row < 0)
            row = indexAt(list, x, (top + bottom) / 2);
        if (row < 0)
            return false;
    }
    const QQuickItem *item = itemAtIndex(list, row);
    return item && item->isVisible() && item->height() > 0 && item->y() < bottom
           && item->y() + item->height() > top;
}

bool waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    if (pred())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(5);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    timeout.start(timeoutMs);
    loop.exec();
    // Asked once more after the loop, so pred must bear repeated calls.
    return pred();
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitQuiet(FrameWatch &watch, int quietMs, int maxMs)
{
    const auto start = FrameWatch::Clock::now();
    auto lastFrame = start;
    int frames = watch.frames();
    // Silence counts from the start, so even a still window waits quietMs; running into maxMs is
    // not reported.
    waitFor(
        [&] {
            const auto now = FrameWatch::Clock::now();
            if (watch.frames() != frames) {
                frames = watch.frames();
                lastFrame = now;
            }
            return now - lastFrame >= std::chrono::milliseconds(quietMs);
        },
        maxMs);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank.
    const size_t rank = size_t(std::ceil(p / 100.0 * double(values.size())));
    // Ten values at p 95 give rank 10, index 9; the clamp keeps p 0 from indexing below the first.
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

} // namespace screens
