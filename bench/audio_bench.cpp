// Recitation audio figures:
//  - loopback download throughput of a 5 MB file, ours against curl on the same server;
//  - getPlayingSource for a file already downloaded, against a bare existence test;
//  - open to playing in the player, against bare libmpv loading the same file.
#include "bench_support.h"
#include "platform/allocator.h"

#include "data/api/api_service.h"
#include "data/audio_files.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/app_support.h"
#include "platform/audio_player.h"
#include "platform/preference_store.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>

namespace {

QByteArray noise(int size)
{
    std::mt19937 rng(11);
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto &c : bytes)
        c = static_cast<char>(rng());
    bytes.replace(0, 3, "ID3"); // the download keeps only what begins like an MP3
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
    QElapsedTimer timer;
    timer.start();
    const DownloadResponse response = wait(remote.downloadSound(url, target, {}));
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
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-sS"), QStringLiteral("-o"), target, QStringLiteral("-w"),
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
    auto server = std::make_unique<bench::BodyServer>(body);
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/quran/torvani/001001.mp3").arg(server->port());
    QuranRemoteDataSource remote;
    PreferenceStore::instance().setString(QStringLiteral("recitationHost"),
                                          QStringLiteral("127.0.0.1:%1").arg(server->port()));
    const QString target = audio::getFileURL(audio::AudioSettings{QStringLiteral("torvani"), 1},
                                             Soureh{1}, SourehItem{0, {}, 1, 1}, false, false);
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
                  mb / (bench::median(ours) / 1000.0), mb / (bench::median(curl) / 1000.0),
                  QStringLiteral("MB/s"));
    bench::figure(QStringLiteral("audio: loopback download 5 MB (vs curl + fsync)"),
                  mb / (bench::median(ours) / 1000.0), mb / (bench::median(curlSynced) / 1000.0),
                  QStringLiteral("MB/s"));
    server.reset();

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
                if (wait(audio::getPlayingSource(remote, settings, false, {}, soureh, item))
                    != target)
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
        bench::figure(QStringLiteral("audio: getPlayingSource, cached file (vs bare exists)"),
                      bench::median(cached), bench::median(bare), QStringLiteral("us"));
    }

    // Open to playing.
    {
        const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
        bench::makeTone(mp3, QStringLiteral("3"));
        AudioPlayer::setAudioOutput(QStringLiteral("null"));
        AudioPlayer player;
        bench::BareMpv bareMpv;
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
        bench::figure(QStringLiteral("audio: open to playing, cached file (vs bare libmpv)"),
                      bench::median(ours), bench::median(bare), QStringLiteral("ms"));
    }
    return 0;
}
