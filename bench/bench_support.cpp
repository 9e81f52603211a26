#include "bench_support.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QResource>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <mpv/client.h>

#include <clocale>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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

double peakRssMiB()
{
    return statusMiB("VmHWM:");
}

double rssMiB()
{
    return statusMiB("VmRSS:");
}

void figure(const QString &name, double ours, double floor, const QString &unit)
{
    std::printf("FIGURE\t%s\t%.4f\t%.4f\t%s\n", qPrintable(name), ours, floor, qPrintable(unit));
    std::fflush(stdout);
}

void registerAssets()
{
    QResource::registerResource(QStringLiteral(NORAVEL_ASSETS_RCC));
}

void makeTone(const QString &path, const QString &seconds)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
               QStringLiteral("-c"), QStringLiteral("1"), path, QStringLiteral("synth"), seconds,
               QStringLiteral("sine"), QStringLiteral("440")});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        qFatal("sox failed: %s", sox.readAllStandardError().constData());
}

double audioSeconds(const QString &path)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("--i"), QStringLiteral("-D"), path});
    bool ok = false;
    const double seconds =
        sox.waitForFinished(60000) ? sox.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
    if (!ok)
        qFatal("sox cannot tell the length of %s", qPrintable(path));
    return seconds;
}

namespace {

class OneBodyServer : public QTcpServer {
public:
    OneBodyServer(QByteArray body, int delayMs) : m_body(std::move(body)), m_delayMs(delayMs) { }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n") || request->isEmpty())
                return;
            request->clear();
            request->append("done\r\n\r\n\r\n"); // ignore anything more
            QTimer::singleShot(m_delayMs, socket, [this, socket] {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nConnection: "
                              "close\r\nContent-Length: "
                              + QByteArray::number(m_body.size()) + "\r\n\r\n");
                socket->write(m_body);
                socket->disconnectFromHost();
            });
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QByteArray m_body;
    int m_delayMs = 0;
};

} // namespace

struct BodyServer::Impl {
    QThread thread;
    OneBodyServer *server = nullptr;
    quint16 port = 0;
};

BodyServer::BodyServer(QByteArray body, int delayMs) : d(new Impl)
{
    d->server = new OneBodyServer(std::move(body), delayMs);
    if (!d->server->listen(QHostAddress::LocalHost, 0))
        qFatal("cannot listen");
    d->port = d->server->serverPort();
    d->server->moveToThread(&d->thread);
    d->thread.start();
}

BodyServer::~BodyServer()
{
    OneBodyServer *server = d->server;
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

BareMpv::BareMpv()
{
    std::setlocale(LC_NUMERIC, "C");
    m_handle = mpv_create();
    for (const char *option : {"config=no", "load-scripts=no", "video=no", "ao=null", "idle=yes"}) {
        const QByteArray kv(option);
        const auto eq = kv.indexOf('=');
        mpv_set_option_string(m_handle, kv.left(eq).constData(), kv.mid(eq + 1).constData());
    }
    if (mpv_initialize(m_handle) < 0)
        qFatal("libmpv did not start");
}

BareMpv::~BareMpv()
{
    mpv_terminate_destroy(m_handle);
}

double BareMpv::loadAndWaitMs(const QString &file)
{
    const QByteArray path = file.toUtf8();
    const char *load[] = {"loadfile", path.constData(), "replace", nullptr};
    QElapsedTimer timer;
    timer.start();
    mpv_command(m_handle, load);
    for (;;) {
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

double BareMpv::playAllMs(const QStringList &files)
{
    QElapsedTimer timer;
    for (const QString &file : files) {
        loadAndWaitMs(file);
        if (!timer.isValid())
            timer.start();
        for (;;) {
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

} // namespace bench
