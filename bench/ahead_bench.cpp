// Download-ahead figures, juz 30 from a loopback server that serves the archive's layout, in
// a process of its own as a server is (in the job's process it shared the job's one malloc
// arena, whose lock the job's threads then waited for, and curl's process did not):
//  - 500 ayah files fetched by the job into an empty cache, from start to finished, against
//    curl fetching the same 500 addresses with as many transfers in flight, and against one
//    bare Qt client doing the same with files saved as durably as ours: what the job and its
//    download path cost over the library they are built on;
//  - the resident set during the job, against the process at rest just before it starts.
// Juz 30 has 564 files; the last 64 are on disk before each run, so the job skips them and
// fetches 500, as a resumed job does.
#include "bench_support.h"
#include "platform/allocator.h"

#include "data/audio_files.h"
#include "data/download_ahead.h"
#include "data/repository/quran_repository.h"
#include "data/repository/setting_repository.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/app_support.h"
#include "platform/preference_store.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <random>

namespace {

constexpr int fetchedCount = 500;
// A juz 30 ayah at 128 kbit/s lasts a few seconds: tens of KB.
constexpr int fileBytes = 64 * 1024;
constexpr int runs = 5;

QByteArray noise(int size)
{
    std::mt19937 rng(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto &c : bytes)
        c = static_cast<char>(rng());
    bytes.replace(0, 3, "ID3"); // the download keeps only what begins like an MP3
    return bytes;
}

struct AyahFile {
    QString url;
    QString path; // where the job keeps it
};

// Juz 30 is surahs 78 to 114, whole: the list the surah list already holds says how many
// ayahs each has, so the job is the first to read the ayahs (their lengths) of the database.
std::vector<AyahFile> juz30Files(const audio::AudioSettings &settings)
{
    const std::vector<SourehPtr> surahs = QCoro::waitFor(quranRepository().getSourehList());
    std::vector<AyahFile> files;
    for (const SourehPtr &surah : surahs) {
        if (surah->id < 78)
            continue;
        for (std::int64_t verse = 1; verse <= surah->verse; ++verse) {
            SourehItem item;
            item.chapter = surah->id;
            item.verse = verse;
            const auto found = audio::candidates(settings, *surah, item, false, true);
            if (found.empty() || found.front().kind != audio::SourceKind::Archive)
                qFatal("the benchmark's archive is not the first source");
            files.push_back({found.front().url, found.front().path});
        }
    }
    if (files.size() != 564)
        qFatal("juz 30 has %zu ayahs here", files.size());
    return files;
}

// An empty cache but for the files the job is to skip.
void prepareCache(const std::vector<AyahFile> &files, const QByteArray &body)
{
    QDir(QFileInfo(files.front().path).absolutePath()).removeRecursively();
    QDir().mkpath(QFileInfo(files.front().path).absolutePath());
    for (std::size_t i = fetchedCount; i < files.size(); ++i) {
        QFile file(files[i].path);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
            qFatal("cannot place %s", qPrintable(files[i].path));
    }
}

struct JobRun {
    double ms = 0;
    double rssGrowthMiB = 0;
};

// `sampled`: the resident set is read at every step the job reports (each file ended, and
// the bytes every 100 ms). A reading takes tens of microseconds on the job's thread, which
// the program does not spend, so the runs that are timed are not sampled.
JobRun runJob(audio::DownloadAhead &job, bool sampled)
{
    JobRun result;
    double most = 0;
    QMetaObject::Connection sampling;
    if (sampled)
        sampling = QObject::connect(&job, &audio::DownloadAhead::statusChanged,
                                    [&most] { most = std::max(most, bench::rssMiB()); });
    QEventLoop loop;
    QObject::connect(&job, &audio::DownloadAhead::finished, &loop, &QEventLoop::quit);
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { qFatal("the download ahead did not end"); });
    stuck.start(300000);
    const double rest = bench::rssMiB();
    QElapsedTimer timer;
    timer.start();
    if (!job.start(audio::AheadRequest{30, true, false}))
        qFatal("the download ahead did not start");
    // The program's own event loop, so the transfers' clients are deleted as they end.
    loop.exec();
    result.ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(sampling);
    const audio::DownloadAhead::Status &status = job.status();
    if (status.outcome != audio::DownloadAhead::Outcome::Completed || status.failed != 0
        || status.fetched != fetchedCount || status.total != 564)
        qFatal("the download ahead ended with %d of %d files fetched, %d failed", status.fetched,
               status.total, status.failed);
    result.rssGrowthMiB = sampled ? most - rest : 0;
    return result;
}

// One curl process with the job's number of transfers in flight, each file into its own
// output: the same connections (the server closes each after its file) and the same
// parallelism as the job, without the job's bookkeeping. Timed as a whole, process start
// included, which is a few milliseconds against hundreds.
double curlMs(const QString &config, const QString &folder, int inFlight)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-sS"), QStringLiteral("--fail"), QStringLiteral("--parallel"),
                QStringLiteral("--parallel-immediate"), QStringLiteral("--parallel-max"),
                QString::number(inFlight), QStringLiteral("--config"), config});
    if (!curl.waitForFinished(300000) || curl.exitCode() != 0)
        qFatal("curl failed: %s", curl.readAllStandardError().constData());
    const double ms = timer.nsecsElapsed() / 1e6;
    if (QDir(folder).entryList(QDir::Files).size() != fetchedCount)
        qFatal("curl did not fetch every file");
    return ms;
}

// One client for every file, the body kept in memory and saved through QSaveFile when it
// ends (synced and renamed, as ours are), as many in flight as the job.
double bareQtMs(const std::vector<AyahFile> &files, const QString &folder, int inFlight)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QNetworkAccessManager client;
    std::deque<int> queue;
    for (int i = 0; i < fetchedCount; ++i)
        queue.push_back(i);
    int running = 0;
    QEventLoop loop;
    std::function<void()> next = [&] {
        if (queue.empty()) {
            if (running == 0)
                loop.quit();
            return;
        }
        const int i = queue.front();
        queue.pop_front();
        ++running;
        QNetworkReply *reply = client.get(QNetworkRequest(QUrl(files[i].url)));
        auto body = std::make_shared<QByteArray>();
        QObject::connect(reply, &QNetworkReply::readyRead,
                         [reply, body] { *body += reply->readAll(); });
        QObject::connect(reply, &QNetworkReply::finished, [&, reply, body, i] {
            *body += reply->readAll();
            QSaveFile file(QDir(folder).filePath(QString::number(i)));
            file.setDirectWriteFallback(false);
            if (reply->error() != QNetworkReply::NoError || body->size() != fileBytes
                || !file.open(QIODevice::WriteOnly) || file.write(*body) != body->size()
                || !file.commit())
                qFatal("the bare client failed on %s", qPrintable(files[i].url));
            reply->deleteLater();
            --running;
            next();
        });
    };
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < inFlight; ++k)
        next();
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

// What it takes to make curl's files as durable as the job's, each of which is synced
// before it gets its name.
double syncMs(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0)
            qFatal("cannot sync %s", qPrintable(name));
        ::close(fd);
    }
    return timer.nsecsElapsed() / 1e6;
}

// The server's process: says its port, and serves until its input closes.
int serve(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::BodyServer server(noise(fileBytes));
    std::printf("%d\n", server.port());
    std::fflush(stdout);
    while (std::getchar() != EOF) { }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--serve") == 0)
        return serve(argc, argv);
    allocator::tune(); // as the program does at start-up
    QCoreApplication app(argc, argv);
    bench::registerAssets();
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    appsupport::overrideDirectory(dir.filePath(QStringLiteral("support")));

    const QByteArray body = noise(fileBytes);
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(30000))
        qFatal("the server did not start");
    const int port = server.readLine().trimmed().toInt();
    PreferenceStore &store = PreferenceStore::instance();
    store.setString(QStringLiteral("audioArchiveUrl"),
                    QStringLiteral("http://127.0.0.1:%1/data/").arg(port));
    store.setString(QStringLiteral("audioFallbackUrl"), QString());
    auto info = std::make_shared<SettingInfo>();
    info->qari = QStringLiteral("alafasy");
    SettingRepository::settingChangeNotifier().setValue(info);

    const std::vector<AyahFile> files = juz30Files(audio::currentSettings());
    const QString curlFolder = dir.filePath(QStringLiteral("curl"));
    const QString config = dir.filePath(QStringLiteral("curl.config"));
    {
        QFile out(config);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write the curl list");
        for (int i = 0; i < fetchedCount; ++i) {
            out.write(QStringLiteral("url = \"%1\"\noutput = \"%2\"\n")
                          .arg(files[i].url, QDir(curlFolder).filePath(QString::number(i)))
                          .toUtf8());
        }
    }

    QuranRemoteDataSource remote;
    audio::DownloadAhead job(quranRepository(), remote);
    const int inFlight = audio::DownloadAhead::Options{}.inFlight;

    // The first job of the process is the first to read the juz's ayahs and to make the HTTP
    // client; its memory counts, its time is a warm-up of both.
    std::vector<double> ours, curl, curlSynced, bareQt, growth;
    prepareCache(files, body);
    const double before = bench::rssMiB();
    const JobRun first = runJob(job, true);
    const double after = bench::rssMiB();
    growth.push_back(first.rssGrowthMiB);
    curlMs(config, curlFolder, inFlight);
    bareQtMs(files, curlFolder, inFlight);
    for (int i = 0; i < runs; ++i) {
        prepareCache(files, body);
        ours.push_back(runJob(job, false).ms);
        curl.push_back(curlMs(config, curlFolder, inFlight));
        curlSynced.push_back(curl.back() + syncMs(curlFolder));
        bareQt.push_back(bareQtMs(files, curlFolder, inFlight));
    }
    // The memory of a later job, once the others have run.
    prepareCache(files, body);
    growth.push_back(runJob(job, true).rssGrowthMiB);
    std::fprintf(stderr,
                 "ahead: RSS growth of the first job %.2f MiB (%.2f left once it ended), of the "
                 "others up to %.2f\n",
                 first.rssGrowthMiB, after - before,
                 *std::max_element(growth.begin() + 1, growth.end()));

    auto filesPerSecond = [](double ms) { return fetchedCount / (ms / 1000.0); };
    bench::figure(
        QStringLiteral("ahead: 500 files, %1 in flight (vs curl, higher is better)").arg(inFlight),
        filesPerSecond(bench::median(ours)), filesPerSecond(bench::median(curl)),
        QStringLiteral("files/s"));
    bench::figure(QStringLiteral("ahead: 500 files, %1 in flight (vs curl + fsync, higher is "
                                 "better)")
                      .arg(inFlight),
                  filesPerSecond(bench::median(ours)), filesPerSecond(bench::median(curlSynced)),
                  QStringLiteral("files/s"));
    bench::figure(QStringLiteral("ahead: 500 files, %1 in flight (vs bare Qt client, synced, "
                                 "higher is better)")
                      .arg(inFlight),
                  filesPerSecond(bench::median(ours)), filesPerSecond(bench::median(bareQt)),
                  QStringLiteral("files/s"));
    bench::figure(QStringLiteral("ahead: RSS max growth during 500 files (vs 10 MiB)"),
                  std::max(0.0, *std::max_element(growth.begin(), growth.end())), 10.0,
                  QStringLiteral("MiB"));
    server.closeWriteChannel();
    server.waitForFinished(30000);
    return 0;
}
