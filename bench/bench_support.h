#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

struct mpv_handle;

namespace bench {

// Median of `runs` timings of fn, in milliseconds.
double medianMs(int runs, const std::function<void()> &fn);
double median(std::vector<double> values);

// Peak resident set size of this process so far, and the current one, in MiB.
double peakRssMiB();
double rssMiB();

// One line of the table bench/run prints.
void figure(const QString &name, double ours, double floor, const QString &unit);

void registerAssets();

// A mono sine tone of `seconds` written by sox to path (an MP3 when the name says so), and
// the length of an audio file in seconds as sox reads it.
void makeTone(const QString &path, const QString &seconds, int hz = 440);
double audioSeconds(const QString &path);

// Serves one body to every request (or the body bodyFor gives for its path), from a thread of
// its own, so that clients on the main thread meet the same server while that thread is busy
// or blocked. A delay holds each answer back that long after its request has been read, as a
// distant server would. bodyFor is called on the server's thread.
class BodyServer {
public:
    explicit BodyServer(QByteArray body, int delayMs = 0);
    explicit BodyServer(std::function<QByteArray(const QByteArray &path)> bodyFor, int delayMs = 0);
    ~BodyServer();
    BodyServer(const BodyServer &) = delete;
    BodyServer &operator=(const BodyServer &) = delete;
    quint16 port() const;

private:
    struct Impl;
    Impl *d;
};

// Bare libmpv (on a silent output unless told another), one engine kept across files as the
// player keeps it; the main thread polls the engine's events directly.
class BareMpv {
public:
    explicit BareMpv(const char *audioOutput = "null");
    ~BareMpv();
    BareMpv(const BareMpv &) = delete;
    BareMpv &operator=(const BareMpv &) = delete;

    // loadfile to the start of playback, then stop (or pause: the next open then resumes
    // before it loads, as the player does).
    enum class After { Stop, Pause };
    double openMs(const QString &file, After after = After::Stop);
    // Plays the files one after the other, loading each as soon as the previous one ends:
    // from the start of the first file's playback to the end of the last.
    double playAllMs(const QStringList &files);

private:
    double loadAndWaitMs(const QString &file);
    mpv_handle *m_handle = nullptr;
};

// A PulseAudio server of this process's own with one null sink, which plays in real time to
// no device; what it plays is recorded from its monitor, so a recording is what a listener
// would have heard. Players this process creates afterwards with the "pulse" output reach it
// (through PULSE_SERVER). Every wait has a limit.
class SoundServer {
public:
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // Whether the server runs; when not, why.
    bool isRunning() const;
    QString whyNot() const;

    static constexpr int rate = 44100;
    // Records the sink, mono 16-bit at rate, from when this returns until stopRecording(),
    // which lets the sound still in the sink's buffers in first.
    void startRecording();
    std::vector<qint16> stopRecording();

private:
    struct Impl;
    Impl *d;
};

} // namespace bench
