// Recitation audio figures:
//  - loopback download throughput of a 5 MB file, ours against curl on the same server;
//  - getPlayingSource for a file already downloaded, against a bare existence test;
//  - open to playing in the player, against bare libmpv loading the same file.
#include "platform/allocator.h"
#include "bench_support.h"

#include "data/api/api_service.h"
#include "data/audio_files.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/app_support.h"
#include "platform/audio_player.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <mpv/client.h>

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <random>

namespace {

// Serves one body to every request, from its own thread so that curl and our client meet
// the same server while the main thread is busy or blocked.
class BodyServer : public QTcpServer {
public:
    explicit BodyServer(QByteArray body) : m_body(std::move(body)) {}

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
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(m_body.size()) + "\r\n\r\n");
            socket->write(m_body);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QByteArray m_body;
};

QByteArray noise(int size)
{
    std::mt19937 rng(11);
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto &c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

template <class T>
T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

double downloadMs(QuranRemoteDataSource &remote, const QString &url, const QString &target)
{
    QFile::remove(target);
    const audio::AudioSettings settings{QStringLiteral("torvani"), 1};
    QElapsedTimer timer;
    timer.start();
    const DownloadResponse response =
        wait(remote.downloadSound(settings, false, false, {}, QStringLiteral("001001.mp3"), url));
    const double ms = timer.nsecsElapsed() / 1e6;
    // Each download's client is deleted once the download is over; that is not part of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (response.statusCode != 200 || QFileInfo(target).size() != response.bytes)
        qFatal("the benchmark download failed");
    return ms;
}

// curl's own transfer time (its process start is not part of a download).
double curlMs(const QString &url, const QString &target)
{
    QFile::remove(target);
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-o"), target, QStringLiteral("-w"),
                                        QStringLiteral("%{time_total}"), url});
    if (!curl.waitForFinished(60000) || curl.exitCode() != 0)
        qFatal("curl failed: %s", curl.readAllStandardError().constData());
    return curl.readAllStandardOutput().trimmed().toDouble() * 1000.0;
}

// What it takes to make curl's file as durable as ours, which is synced before it gets its
// name.
double syncMs(const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0)
        qFatal("cannot sync %s", qPrintable(file));
    ::close(fd);
    return timer.nsecsElapsed() / 1e6;
}

// Bare libmpv, one engine kept across files like the player: load the file and poll on this
// thread until playback begins, then stop.
class BareMpv {
public:
    BareMpv()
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
    ~BareMpv() { mpv_terminate_destroy(m_handle); }

    double openMs(const QString &file)
    {
        const QByteArray path = file.toUtf8();
        const char *load[] = {"loadfile", path.constData(), "replace", nullptr};
        QElapsedTimer timer;
        timer.start();
        mpv_command(m_handle, load);
        double ms = -1;
        for (;;) {
            mpv_event *event = mpv_wait_event(m_handle, 10);
            if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
                ms = timer.nsecsElapsed() / 1e6;
                break;
            }
            if (event->event_id == MPV_EVENT_NONE)
                break;
            // The end of the file stopped before this one may still be queued.
            if (event->event_id == MPV_EVENT_END_FILE
                && static_cast<mpv_event_end_file *>(event->data)->reason == MPV_END_FILE_REASON_ERROR)
                break;
        }
        const char *stop[] = {"stop", nullptr};
        mpv_command(m_handle, stop);
        if (ms < 0)
            qFatal("libmpv did not play the benchmark file");
        return ms;
    }

private:
    mpv_handle *m_handle = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    allocator::tune(); // as the program does at start-up
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    appsupport::overrideDirectory(dir.filePath(QStringLiteral("support")));

    // Download throughput.
    const QByteArray body = noise(5 * 1024 * 1024);
    QThread serverThread;
    auto *server = new BodyServer(body);
    if (!server->listen(QHostAddress::LocalHost, 0))
        qFatal("cannot listen");
    server->moveToThread(&serverThread);
    serverThread.start();
    const QString url = QStringLiteral("http://127.0.0.1:%1/quran/torvani/001001.mp3").arg(server->serverPort());
    QuranRemoteDataSource remote;
    const QString target = audio::getFileURL(audio::AudioSettings{QStringLiteral("torvani"), 1}, Soureh{1}, SourehItem{0, {}, 1, 1},
                                             false, false);
    const QString curlTarget = dir.filePath(QStringLiteral("curl.mp3"));
    downloadMs(remote, url, target); // warm-up of both
    curlMs(url, curlTarget);
    std::vector<double> ours, curl, curlSynced;
    for (int i = 0; i < 9; ++i) {
        ours.push_back(downloadMs(remote, url, target));
        curl.push_back(curlMs(url, curlTarget));
        curlSynced.push_back(curl.back() + syncMs(curlTarget));
    }
    const double mb = body.size() / (1024.0 * 1024.0);
    bench::figure(QStringLiteral("audio: loopback download 5 MB (vs curl)"),
                  mb / (bench::median(ours) / 1000.0), mb / (bench::median(curl) / 1000.0), QStringLiteral("MB/s"));
    bench::figure(QStringLiteral("audio: loopback download 5 MB (vs curl + fsync)"),
                  mb / (bench::median(ours) / 1000.0), mb / (bench::median(curlSynced) / 1000.0), QStringLiteral("MB/s"));
    QMetaObject::invokeMethod(server, [server] { server->close(); delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    // Cached getPlayingSource: the file of the download above is there.
    {
        auto soureh = std::make_shared<Soureh>(Soureh{1});
        auto item = std::make_shared<SourehItem>();
        item->verse = 1;
        const audio::AudioSettings settings{QStringLiteral("torvani"), 1};
        const int runs = 2000;
        std::vector<double> cached, bare;
        for (int round = 0; round < 7; ++round) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < runs; ++i) {
                if (wait(audio::getPlayingSource(remote, settings, false, {}, soureh, item)) != target)
                    qFatal("the cached path changed");
            }
            cached.push_back(timer.nsecsElapsed() / 1e3 / runs);
            timer.restart();
            for (int i = 0; i < runs; ++i) {
                if (!QFileInfo::exists(target))
                    qFatal("the cached file vanished");
            }
            bare.push_back(timer.nsecsElapsed() / 1e3 / runs);
        }
        bench::figure(QStringLiteral("audio: getPlayingSource, cached file (vs bare exists)"), bench::median(cached),
                      bench::median(bare), QStringLiteral("us"));
    }

    // Open to playing.
    {
        const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                                          QStringLiteral("-c"), QStringLiteral("1"), mp3, QStringLiteral("synth"),
                                          QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("440")});
        if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
            qFatal("sox failed");
        AudioPlayer::setAudioOutput(QStringLiteral("null"));
        AudioPlayer player;
        BareMpv bareMpv;
        std::vector<double> ours, bare;
        for (int i = 0; i < 11; ++i) {
            QElapsedTimer timer;
            timer.start();
            wait(player.open(mp3));
            if (!player.isPlaying())
                qFatal("the player did not report playback");
            ours.push_back(timer.nsecsElapsed() / 1e6);
            wait(player.stop());
            bare.push_back(bareMpv.openMs(mp3));
        }
        bench::figure(QStringLiteral("audio: open to playing, cached file (vs bare libmpv)"), bench::median(ours),
                      bench::median(bare), QStringLiteral("ms"));
    }
    return 0;
}
