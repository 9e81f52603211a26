/*
 * Supplies the benchmarks with timing medians, memory readings, one result-line format and the
 * other ends they measure against: an HTTP server on loopback, a plain libmpv player and a private
 * PulseAudio daemon with a recorder. Helpers that cannot do their work end the process through
 * qFatal, so a broken setup yields no figure; a sound server that cannot start instead keeps its
 * reason for the caller. The HTTP server answers on a thread of its own, so a benchmark may block
 * its own thread while waiting. A recording needs a running sound server first, and is started
 * before it is stopped.
 */
#include "bench_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocalSocket>
#include <QProcess>
#include <QResource>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <mpv/client.h>

#include <clocale>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// Sorts its own copy, so the caller's runs keep their order. An odd count gives the middle value,
// an even one the mean of the two middle ones: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives (2 + 3) /
// 2 = 2.5. No values give 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times each run separately on the monotonic clock, so one slow run shifts the median little,
// where it would pull a mean along.
double medianMs(int runs, const std::function<void()> &fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return median(times);
}

namespace {

// Reads a line such as "VmRSS:   51200 kB": stod skips the blanks after the key and stops at the
// unit, and 51200 / 1024 gives 50 MiB. The key must include its colon. A key that is not found, or
// a system without this file, gives 0.
double statusMiB(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix(key);
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0;
}

} // namespace

// The kernel's high-water mark for the whole process: it does not fall when memory is given back,
// so it also covers whatever ran before the part being measured.
double peakRssMiB()
{
    return statusMiB("VmHWM:");
}

// The resident set at this moment, which can fall again; a caller after a peak within one phase
// has to sample it repeatedly.
double rssMiB()
{
    return statusMiB("VmRSS:");
}

// One line of tab-separated fields per result, so a name or unit must not hold a tab itself.
void figure(const QString &name, double ours, double floor, const QString &unit)
{
    std::printf("FIGURE\t%s\t%.4f\t%.4f\t%s\n", qPrintable(name), ours, floor, qPrintable(unit));
    // Output to a pipe is buffered in blocks; flushing here keeps the figures already printed if a
    // later step aborts.
    std::fflush(stdout);
}

void registerAssets()
{
    QResource::registerResource(QStringLiteral(NORAVEL_ASSETS_RCC));
}

// The input is sox's null file, so the tone is synthesised and no source recording is needed. The
// length goes to sox as text, and the format of the file follows from the extension of the path.
void makeTone(const QString &path, const QString &seconds, int hz)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
               QStringLiteral("-c"), QStringLiteral("1"), path, QStringLiteral("synth"), seconds,
               QStringLiteral("sine"), QString::number(hz)});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        qFatal("sox failed: %s", sox.readAllStandardError().constData());
}

double audioSeconds(const QString &path)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-D"), path});
    // Stays false both when sox runs out of time and when its output is not a number, so one check
    // below covers both.
    bool ok = false;
    const double seconds =
        sox.waitForFinished(60000) ? sox.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
    if (!ok)
        qFatal("sox cannot tell the length of %s", qPrintable(path));
    return seconds;
}

namespace {

// Serves one request per connection and then closes it. Sockets are children of the server and
// live on its thread, so they go when it is deleted.
class OneBodyServer : public QTcpServer {
public:
    OneBodyServer(std::function<QByteArray(const QByteArray &)> bodyFor, int delayMs)
        : m_bodyFor(std::move(bodyFor)), m_delayMs(delayMs)
    {
    }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            // A request may arrive in pieces; nothing is answered until the blank line that ends
            // its headers is there.
            if (!request->contains("\r\n\r\n") || request->startsWith("done"))
                return;
            // The second word of the request line: "GET /data/1.mp3 HTTP/1.1" gives "/data/1.mp3".
            // A malformed line gives an empty path.
            const QByteArray path = request->left(request->indexOf("\r\n")).split(' ').value(1);
            request->clear();
            request->append("done\r\n\r\n\r\n"); // ignore anything more
            // The body is asked for now, before the delay, not when it is sent. With the socket as
            // context, the timer's call is dropped if the client leaves and the socket is deleted
            // first.
            QTimer::singleShot(m_delayMs, socket, [socket, body = m_bodyFor(path)] {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nConnection: "
                              "close\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n");
                socket->write(body);
                // Closes only after the bytes still queued have been written, so the body is not
                // cut short.
                socket->disconnectFromHost();
            });
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    std::function<QByteArray(const QByteArray &)> m_bodyFor;
    int m_delayMs = 0;
};

} // namespace

// The port is kept here so that port() need not touch the server, which belongs to the other
// thread.
struct BodyServer::Impl {
    QThread thread;
    OneBodyServer *server = nullptr;
    quint16 port = 0;
};

BodyServer::BodyServer(QByteArray body, int delayMs)
    : BodyServer([body = std::move(body)](const QByteArray &) { return body; }, delayMs)
{
}

// Listens before moving to the thread, so clients may connect as soon as the constructor returns;
// port 0 lets the system choose a free one. The server has no parent, without which moveToThread
// would refuse. From then on bodyFor is called on the server's thread, so what it captures must be
// usable there.
BodyServer::BodyServer(std::function<QByteArray(const QByteArray &path)> bodyFor, int delayMs)
    : d(new Impl)
{
    d->server = new OneBodyServer(std::move(bodyFor), delayMs);
    if (!d->server->listen(QHostAddress::LocalHost, 0))
        qFatal("cannot listen");
    d->port = d->server->serverPort();
    d->server->moveToThread(&d->thread);
    d->thread.start();
}

BodyServer::~BodyServer()
{
    OneBodyServer *server = d->server;
    // The server and its sockets must be deleted on the thread they live on, while its event loop
    // still runs; only then may the loop quit and the thread be joined. The call blocks, so
    // destroying a BodyServer from its own server thread would deadlock.
    QMetaObject::invokeMethod(
        server,
        [server] {
            server->close();
            delete server;
        },
        Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
    delete d;
}

quint16 BodyServer::port() const
{
    return d->port;
}

BareMpv::BareMpv(const char *audioOutput)
{
    // libmpv refuses to create a handle under a locale whose decimal sign is not a point, and
    // QCoreApplication takes the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    m_handle = mpv_create();
    // Options go in before mpv_initialize. With idle=yes the core stays up between files, so one
    // handle serves many openings.
    for (const char *option : {"config=no", "load-scripts=no", "video=no", "idle=yes"}) {
        const QByteArray kv(option);
        const auto eq = kv.indexOf('=');
        mpv_set_option_string(m_handle, kv.left(eq).constData(), kv.mid(eq + 1).constData());
    }
    mpv_set_option_string(m_handle, "ao", audioOutput);
    if (mpv_initialize(m_handle) < 0)
        qFatal("libmpv did not start");
}

BareMpv::~BareMpv()
{
    mpv_terminate_destroy(m_handle);
}

// Counts from the load command to the event mpv sends once playback has really begun. Both breaks
// lead to the qFatal at the end.
double BareMpv::loadAndWaitMs(const QString &file)
{
    const QByteArray path = file.toUtf8();
    const char *load[] = {"loadfile", path.constData(), "replace", nullptr};
    QElapsedTimer timer;
    timer.start();
    mpv_command(m_handle, load);
    for (;;) {
        // The 10 s limit applies to each wait for an event, not to the whole opening.
        mpv_event *event = mpv_wait_event(m_handle, 10);
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
            return timer.nsecsElapsed() / 1e6;
        if (event->event_id == MPV_EVENT_NONE)
            break;
        // The end of the file stopped before this one may still be queued.
        if (event->event_id == MPV_EVENT_END_FILE
            && static_cast<mpv_event_end_file *>(event->data)->reason == MPV_END_FILE_REASON_ERROR)
            break;
    }
    qFatal("libmpv did not play the benchmark file");
}

double BareMpv::openMs(const QString &file, After after)
{
    int no = 0;
    // The pause property outlives a file: after an opening that ended in After::Pause, the next
    // one would otherwise start paused.
    mpv_set_property(m_handle, "pause", MPV_FORMAT_FLAG, &no);
    const double ms = loadAndWaitMs(file);
    if (after == After::Pause) {
        int yes = 1;
        mpv_set_property(m_handle, "pause", MPV_FORMAT_FLAG, &yes);
    } else {
        const char *stop[] = {"stop", nullptr};
        mpv_command(m_handle, stop);
    }
    return ms;
}

// The clock starts once the first file plays, so its opening is left out but those of the later
// files count: three files of 2 s give 6 s plus two openings. The list needs at least one file.
double BareMpv::playAllMs(const QStringList &files)
{
    QElapsedTimer timer;
    for (const QString &file : files) {
        loadAndWaitMs(file);
        if (!timer.isValid())
            timer.start();
        for (;;) {
            // Ten seconds without an event count as failure, so this suits short files.
            mpv_event *event = mpv_wait_event(m_handle, 10);
            if (event->event_id == MPV_EVENT_NONE)
                qFatal("libmpv did not finish the benchmark file");
            if (event->event_id == MPV_EVENT_END_FILE
                && static_cast<mpv_event_end_file *>(event->data)->reason
                       == MPV_END_FILE_REASON_EOF)
                break;
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

namespace {

// Sleeps in short steps until done() or the limit; whether done() came true.
bool waitUpTo(int ms, const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The limit is checked only after done() has said no, so the wait can overrun it by one
        // step and the time done() itself takes.
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

// The folder is declared first and so destroyed last, after both processes that keep files in it.
struct SoundServer::Impl {
    QTemporaryDir dir;
    QProcess daemon;
    QProcess recorder;
    QString socket;
    QString whyNot;
    QString recording;
};

// A missing tool or a daemon that fails to start leaves its reason in whyNot and isRunning()
// false, so a caller can skip the measurement. On success this process's PULSE_SERVER points to
// the new daemon, so construct it before opening players that should play into it.
SoundServer::SoundServer() : d(new Impl)
{
    for (const char *tool : {"pulseaudio", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            d->whyNot = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
            return;
        }
    }
    if (!d->dir.isValid()) {
        d->whyNot = QStringLiteral("no temporary folder");
        return;
    }
    d->socket = d->dir.filePath(QStringLiteral("native"));
    // The sink before the socket: once a client can connect, there is something to play to.
    // No rewinds: what the monitor has handed the recorder is never played again another
    // way, so the recording keeps time.
    QFile script(d->dir.filePath(QStringLiteral("bench.pa")));
    if (!script.open(QIODevice::WriteOnly))
        qFatal("cannot write the sound server's script");
    script.write("load-module module-null-sink sink_name=bench_sink norewinds=1\n"
                 "set-default-sink bench_sink\n"
                 "load-module module-native-protocol-unix auth-anonymous=1 socket="
                 + d->socket.toUtf8() + "\n");
    // Closing flushes the script to disk before the daemon reads it.
    script.close();
    // Nothing of the user's session: its own runtime, configuration and state folders.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        env.insert(QString::fromLatin1(name), d->dir.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    d->daemon.setProcessEnvironment(env);
    d->daemon.setStandardOutputFile(QProcess::nullDevice());
    d->daemon.setStandardErrorFile(d->dir.filePath(QStringLiteral("daemon.log")));
    // Staying in the foreground keeps the daemon a child of this process, so that its state can be
    // watched and it can be stopped; the idle setting keeps it up while no client is connected.
    d->daemon.start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(),
                     QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes")});
    const bool listening = d->daemon.waitForStarted(10000) && waitUpTo(10000, [this] {
                               // An exited daemon ends the wait at once instead of using up the 10
                               // s; the state is therefore checked again below.
                               if (d->daemon.state() != QProcess::Running)
                                   return true;
                               QLocalSocket probe;
                               probe.connectToServer(d->socket);
                               return probe.waitForConnected(200);
                           });
    if (!listening || d->daemon.state() != QProcess::Running) {
        QFile log(d->dir.filePath(QStringLiteral("daemon.log")));
        log.open(QIODevice::ReadOnly);
        d->whyNot = QStringLiteral("the sound server did not start (%1): %2")
                        .arg(listening ? QStringLiteral("it exited")
                                       : QStringLiteral("waited 10 s for its socket"),
                             QString::fromLocal8Bit(log.readAll().trimmed().right(400)));
        d->daemon.kill();
        d->daemon.waitForFinished(5000);
        return;
    }
    qputenv("PULSE_SERVER", "unix:" + d->socket.toUtf8());
}

SoundServer::~SoundServer()
{
    // The recorder goes first, as it is a client of the daemon.
    if (d->recorder.state() != QProcess::NotRunning) {
        d->recorder.kill();
        d->recorder.waitForFinished(5000);
    }
    if (d->daemon.state() != QProcess::NotRunning) {
        qunsetenv("PULSE_SERVER");
        d->daemon.terminate();
        if (!d->daemon.waitForFinished(5000)) {
            d->daemon.kill();
            d->daemon.waitForFinished(5000);
        }
    }
    delete d;
}

bool SoundServer::isRunning() const
{
    return d->daemon.state() == QProcess::Running;
}

QString SoundServer::whyNot() const
{
    return d->whyNot;
}

void SoundServer::startRecording()
{
    if (!isRunning())
        qFatal("recording without a sound server");
    d->recording = d->dir.filePath(QStringLiteral("heard.raw"));
    // With an earlier recording gone, the size test below sees only bytes of this one.
    QFile::remove(d->recording);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + d->socket);
    d->recorder.setProcessEnvironment(env);
    d->recorder.setStandardOutputFile(d->recording);
    d->recorder.setStandardErrorFile(d->dir.filePath(QStringLiteral("recorder.log")));
    // A short latency asked of the monitor makes the sink render in short blocks, so that a
    // new stream is heard as soon as a device that takes it in at once would play it (a long
    // one holds every new stream back by as much).
    d->recorder.start(QStringLiteral("parec"),
                      {QStringLiteral("--device=bench_sink.monitor"), QStringLiteral("--raw"),
                       QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate),
                       QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
    // The monitor hands over silence while nothing plays: once bytes arrive, it listens.
    if (!d->recorder.waitForStarted(10000)
        || !waitUpTo(10000, [this] { return QFileInfo(d->recording).size() > 0; }))
        qFatal("waited 10 s in vain for the recorder's first sound");
}

// Samples are mono and two bytes each, so as many bytes as the rate make half a second: at 48000 a
// second, 48000 bytes are 24000 samples. The wait needs the recorder from startRecording still
// running, for the file to grow.
std::vector<qint16> SoundServer::stopRecording()
{
    // The sink and the recorder hold a little sound still; half a second more takes it in.
    const qint64 wanted = QFileInfo(d->recording).size() + rate;
    if (!waitUpTo(10000, [&] { return QFileInfo(d->recording).size() >= wanted; }))
        qFatal("waited 10 s in vain for the recording's last half second");
    d->recorder.terminate();
    if (!d->recorder.waitForFinished(5000)) {
        d->recorder.kill();
        d->recorder.waitForFinished(5000);
    }
    QFile file(d->recording);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the recording");
    const QByteArray bytes = file.readAll();
    // The halving drops an odd last byte, which a recorder stopped in mid-sample can leave: 7
    // bytes give 3 samples.
    std::vector<qint16> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

} // namespace bench
