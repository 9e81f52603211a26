// The download ahead against an archive laid out as the public one, on 127.0.0.1.
#include "audio_test_server.h"

#include "data/audio_files.h"
#include "data/download_ahead.h"
#include "data/repository/quran_repository.h"
#include "data/repository/setting_repository.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/preference_store.h"
#include "support/test_support.h"
#include "ui/soureh_list/download_ahead_controller.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

using audio::AheadRequest;
using audio::DownloadAhead;
using Outcome = audio::DownloadAhead::Outcome;

namespace {

const QString recitationFolder = QStringLiteral("/data/Alafasy_128kbps/");
const QString translationFolder =
    QStringLiteral("/data/translations/Fooladvand_Hedayatfar_40Kbps/");

struct Ayah {
    int surah;
    int verse;
};

QString fileName(const Ayah &ayah)
{
    return QStringLiteral("%1%2.mp3")
        .arg(ayah.surah, 3, 10, QLatin1Char('0'))
        .arg(ayah.verse, 3, 10, QLatin1Char('0'));
}

// A body that begins like an MP3, distinct for each path.
QByteArray bodyFor(const QString &path, int size)
{
    std::mt19937 rng(uint(qHash(path)));
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto &c : bytes)
        c = static_cast<char>(rng());
    return QByteArray("ID3") + bytes.mid(3);
}

// Every file under the audio folders of the support folder, relative to it.
QStringList audioFilesUnder(const QString &support)
{
    QStringList names;
    for (const QString &folder : {QStringLiteral("alafasy"), QStringLiteral("translation")}) {
        QDirIterator it(QDir(support).filePath(folder), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(support).relativeFilePath(it.next());
    }
    names.sort();
    return names;
}

} // namespace

class TestDownloadAhead : public QObject {
    Q_OBJECT

    // Where the database is copied to; each test then has a support folder of its own.
    std::unique_ptr<testsupport::TempAppSupport> m_databaseSupport;
    std::unique_ptr<testsupport::TempAppSupport> m_support;
    std::unique_ptr<AudioTestServer> m_server;
    std::unique_ptr<QuranRemoteDataSource> m_remote;
    std::vector<std::unique_ptr<DownloadAhead>> m_jobs;
    QList<Ayah> m_ayahs[31]; // by juz; [0] the whole Quran

    QString support() const { return m_support->path() + QStringLiteral("/support"); }

    // Options for a test: short pauses, a free space as large as one likes.
    static DownloadAhead::Options options(int inFlight = 3)
    {
        DownloadAhead::Options o;
        o.inFlight = inFlight;
        o.retryDelay = std::chrono::milliseconds(20);
        o.freeSpace = [](const QString &) { return qint64(1) << 40; };
        return o;
    }
    DownloadAhead &makeJob(DownloadAhead::Options o)
    {
        m_jobs.push_back(std::make_unique<DownloadAhead>(quranRepository(), *m_remote, o));
        return *m_jobs.back();
    }

    // Serves every file of the juz in that language: `pieces` pieces `pauseMs` apart.
    QStringList serve(int juz, bool translation, int size = 3000, int pieces = 2, int pauseMs = 5)
    {
        QStringList paths;
        for (const Ayah &ayah : m_ayahs[juz]) {
            const QString path =
                (translation ? translationFolder : recitationFolder) + fileName(ayah);
            AudioTestServer::Response response;
            response.body = bodyFor(path, size);
            response.pieces = pieces;
            response.pauseMs = pauseMs;
            m_server->setResponse(path, response);
            paths << path;
        }
        return paths;
    }
    // Where the archive's file for the path is kept.
    QString keptFile(const QString &serverPath) const
    {
        const bool translation = serverPath.startsWith(translationFolder);
        const QString base = QStringLiteral("http://%1/data/").arg(m_server->host());
        const QString folder =
            base
            + (translation ? QStringLiteral("translations/Fooladvand_Hedayatfar_40Kbps/")
                           : QStringLiteral("Alafasy_128kbps/"));
        return QDir(support()).filePath(
            (translation ? QStringLiteral("translation/") : QStringLiteral("alafasy/"))
            + audio::sourceFolderName(folder) + QLatin1Char('/')
            + QFileInfo(serverPath).fileName());
    }

    // Blocks until there are events, woken at least every 50 ms to look at the cap. Neither
    // processEvents with a time (it never waits for events: it spins a core the server and
    // the client share) nor qWaitFor (it sleeps 10 ms between rounds, which paces every
    // transfer) fits a test of many small transfers.
    template <class Predicate>
    static bool waitUntil(Predicate predicate, int capMs = 60000)
    {
        const QDeadlineTimer cap(capMs);
        QTimer tick;
        tick.start(50);
        while (!predicate() && !cap.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return predicate();
    }
    static void waitFinished(DownloadAhead &job)
    {
        // A stuck job fails instead of hanging the suite.
        QVERIFY2(
            waitUntil([&] { return job.status().phase == DownloadAhead::Phase::Finished; }, 120000),
            "the job did not finish");
    }

    // The task's result, or an exception when it has not come within the cap: a scan or a
    // read that never ends fails the test instead of hanging it (testsupport::await has no
    // cap).
    template <class T>
    static T awaited(QCoro::Task<T> task)
    {
        struct State {
            std::optional<T> value;
            std::exception_ptr failure;
            bool done = false;
        };
        auto state = std::make_shared<State>();
        auto run = [](QCoro::Task<T> task, std::shared_ptr<State> state) -> QCoro::Task<> {
            try {
                state->value.emplace(co_await std::move(task));
            } catch (...) {
                state->failure = std::current_exception();
            }
            state->done = true;
        };
        QCoro::Task<> running = run(std::move(task), state);
        if (!waitUntil([&] { return state->done; }))
            throw std::runtime_error("no answer within the cap");
        if (state->failure)
            std::rethrow_exception(state->failure);
        return std::move(*state->value);
    }

    // Each kept file is complete: the body the server sent for it.
    void checkKept(const QStringList &paths, int expected)
    {
        int kept = 0;
        for (const QString &path : paths) {
            const QString file = keptFile(path);
            if (!QFileInfo::exists(file))
                continue;
            ++kept;
            QCOMPARE(testsupport::readFile(file), bodyFor(path, int(QFileInfo(file).size())));
        }
        QCOMPARE(kept, expected);
        // Nothing else: no temporary or partial file beside them.
        QCOMPARE(audioFilesUnder(support()).size(), expected);
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::registerAssets();
        m_databaseSupport = std::make_unique<testsupport::TempAppSupport>();
        const std::vector<SourehItemPtr> all = awaited(quranRepository().getAyeAll());
        for (const SourehItemPtr &item : all) {
            m_ayahs[0] << Ayah{int(item->chapter), int(item->verse)};
            m_ayahs[item->juz] << Ayah{int(item->chapter), int(item->verse)};
        }
        QCOMPARE(m_ayahs[0].size(), 6236);
        QCOMPARE(m_ayahs[30].size(), 564);
    }

    void init()
    {
        m_support = std::make_unique<testsupport::TempAppSupport>();
        m_server = std::make_unique<AudioTestServer>();
        QVERIFY(m_server->isListening());
        m_remote = std::make_unique<QuranRemoteDataSource>();
        PreferenceStore &store = PreferenceStore::instance();
        QVERIFY(store.setString(QStringLiteral("audioArchiveUrl"),
                                QStringLiteral("http://%1/data/").arg(m_server->host())));
        QVERIFY(store.setString(QStringLiteral("audioFallbackUrl"), QString()));
        QVERIFY(store.setString(QStringLiteral("recitationHost"), QString()));
        QVERIFY(store.setString(QStringLiteral("translationHost"), QString()));
        auto info = std::make_shared<SettingInfo>();
        info->qari = QStringLiteral("alafasy");
        settingChangeNotifier().setValue(info);
    }

    void cleanup()
    {
        m_jobs.clear();
        m_remote.reset();
        m_server.reset();
        m_support.reset();
        PreferenceStore::reset();
    }

    // The set of a request is fetched whole, never with more than N files at a time, and a
    // second start finds everything there and asks the server for nothing.
    void setIsFetchedWithABoundedNumberInFlight_data()
    {
        QTest::addColumn<int>("juz");
        QTest::addColumn<bool>("recitation");
        QTest::addColumn<bool>("translation");
        QTest::addColumn<int>("inFlight");
        QTest::newRow("juz 30, recitation, 3 at a time") << 30 << true << false << 3;
        QTest::newRow("juz 1, both, 2 at a time") << 1 << true << true << 2;
        QTest::newRow("juz 29, translation, one at a time") << 29 << false << true << 1;
    }
    void setIsFetchedWithABoundedNumberInFlight()
    {
        QFETCH(int, juz);
        QFETCH(bool, recitation);
        QFETCH(bool, translation);
        QFETCH(int, inFlight);
        QStringList paths;
        if (recitation)
            paths += serve(juz, false);
        if (translation)
            paths += serve(juz, true);
        const int size = 3000;

        DownloadAhead &job = makeJob(options(inFlight));
        int mostInFlight = 0;
        int lastDone = 0;
        bool doneFell = false;
        connect(&job, &DownloadAhead::statusChanged, this, [&] {
            mostInFlight = std::max(mostInFlight, job.inFlight());
            doneFell = doneFell || job.status().done < lastDone;
            lastDone = job.status().done;
        });
        const AheadRequest request{juz, recitation, translation};
        QVERIFY(job.start(request));
        QVERIFY(!job.start(request)); // one job at a time
        waitFinished(job);

        const DownloadAhead::Status &status = job.status();
        QCOMPARE(status.outcome, Outcome::Completed);
        QCOMPARE(status.total, int(paths.size()));
        QCOMPARE(status.fetched, int(paths.size()));
        QCOMPARE(status.done, int(paths.size()));
        QCOMPARE(status.failed, 0);
        QCOMPARE(status.bytesReceived, qint64(paths.size()) * size);
        QVERIFY(!doneFell);
        QCOMPARE(mostInFlight, inFlight);
        QCOMPARE(m_server->mostOpenRequests(), inFlight);
        for (const QString &path : paths)
            QCOMPARE(m_server->requestCount(path), 1);
        QCOMPARE(m_server->totalRequests(), int(paths.size()));
        checkKept(paths, int(paths.size()));
        QVERIFY(!audio::unfinishedRequest().has_value());

        // Again: everything is there already.
        QVERIFY(job.start(request));
        waitFinished(job);
        QCOMPARE(job.status().outcome, Outcome::Completed);
        QCOMPARE(job.status().total, int(paths.size()));
        QCOMPARE(job.status().done, int(paths.size()));
        QCOMPARE(job.status().fetched, 0);
        QCOMPARE(m_server->totalRequests(), int(paths.size()));
    }

    // Stopped half-way, by the user or by the program closing: what is kept is complete,
    // nothing partial is left, and the next start fetches only the rest.
    void stoppedHalfWayResumes_data()
    {
        QTest::addColumn<bool>("closeProgram");
        QTest::newRow("cancelled") << false;
        QTest::newRow("program closed") << true;
    }
    void stoppedHalfWayResumes()
    {
        QFETCH(bool, closeProgram);
        // Slow enough that files are under way at every moment.
        const QStringList paths = serve(30, false, 40000, 8, 15);
        const AheadRequest request{30, true, false};
        DownloadAhead *job = &makeJob(options());
        QVERIFY(job->start(request));
        QVERIFY(waitUntil([&] { return job->status().fetched >= 10 && job->inFlight() == 3; }));

        if (closeProgram) {
            m_jobs.clear();
            // The aborted transfers let go of their temporary files.
            QVERIFY(waitUntil([&] { return m_remote->downloadsInFlight() == 0; }));
            QVERIFY(audio::unfinishedRequest() == std::optional<AheadRequest>(request));
        } else {
            job->cancel();
            QVERIFY(job->status().cancelling);
            waitFinished(*job);
            QCOMPARE(job->status().outcome, Outcome::Cancelled);
            QCOMPARE(job->status().failed, 0); // aborted files are not failures
            QCOMPARE(m_remote->downloadsInFlight(), 0);
            QVERIFY(audio::unfinishedRequest() == std::optional<AheadRequest>(request));
        }
        QStringList complete;
        for (const QString &path : paths) {
            if (QFileInfo::exists(keptFile(path)))
                complete << path;
        }
        QVERIFY(complete.size() >= 10);
        QVERIFY(complete.size() < int(paths.size()));
        checkKept(paths, int(complete.size()));

        // The next run: fast answers now.
        serve(30, false, 40000, 1, 0);
        job = &makeJob(options());
        QVERIFY(job->start(request));
        waitFinished(*job);
        QCOMPARE(job->status().outcome, Outcome::Completed);
        QCOMPARE(job->status().fetched, int(paths.size() - complete.size()));
        QCOMPARE(job->status().done, int(paths.size()));
        checkKept(paths, int(paths.size()));
        for (const QString &path : complete)
            QCOMPARE(m_server->requestCount(path), 1);
        QVERIFY(!audio::unfinishedRequest().has_value());
    }

    // Complete files wait for their batch under no real name; the reader's request for one of
    // them neither fetches it again nor waits for the batch, and a cancel keeps every file
    // that is complete at once, before the event loop could see a sync end (the program may
    // be closing).
    void readerDoesNotWaitForTheBatch()
    {
        const QStringList paths = serve(30, false);
        // The last file is held: a transfer stays under way, so the batch is never idle, and
        // neither its size nor its wait comes here. Nothing would sync it but the reader.
        AudioTestServer::Response held;
        held.body = bodyFor(paths.last(), 3000);
        held.holdUntil = 2;
        m_server->setResponse(paths.last(), held);
        DownloadAhead::Options o = options();
        o.batchSize = 100000;
        o.batchWait = std::chrono::hours(1);
        DownloadAhead &job = makeJob(o);
        QVERIFY(job.start({30, true, false}));
        QVERIFY(waitUntil([&] {
            return m_server->totalRequests() == int(paths.size()) && job.inFlight() == 1
                   && job.waitingForSync() == int(paths.size()) - 1;
        }));
        QCOMPARE(job.status().fetched, 0);
        for (const QString &path : paths)
            QVERIFY2(!QFileInfo::exists(keptFile(path)), qPrintable(path));

        auto surah = std::make_shared<Soureh>();
        surah->id = 78;
        auto ayah = std::make_shared<SourehItem>();
        ayah->chapter = 78;
        ayah->verse = 1;
        const QString path = awaited(audio::getPlayingSource(*m_remote, audio::currentSettings(),
                                                             false, {}, surah, ayah, true));
        QCOMPARE(path, keptFile(paths.first()));
        QCOMPARE(testsupport::readFile(path), bodyFor(paths.first(), 3000));
        QCOMPARE(m_server->requestCount(paths.first()), 1);
        QVERIFY(waitUntil([&] { return job.status().fetched == 1; }));
        QCOMPARE(audioFilesUnder(support()).size(), 1);

        job.cancel();
        checkKept(paths, int(paths.size()) - 1);
        waitFinished(job);
        QCOMPARE(job.status().outcome, Outcome::Cancelled);
        QCOMPARE(job.status().fetched, int(paths.size()) - 1);
        checkKept(paths, int(paths.size()) - 1);
    }

    // Files that fail are tried again a bounded number of times (not at all when the server
    // says it has no such file), counted, and cost none of the others.
    void failingFilesAreCountedAndTheRestKept()
    {
        const QStringList paths = serve(30, false);
        const QString serverError = recitationFolder + QStringLiteral("078010.mp3");
        const QString missing = recitationFolder + QStringLiteral("100005.mp3");
        const QString page = recitationFolder + QStringLiteral("114001.mp3");
        m_server->setResponse(serverError, {500, "trouble"});
        m_server->setResponse(missing, {404, "no such file"});
        AudioTestServer::Response html;
        html.body = "<html><body>log in to the network</body></html>";
        m_server->setResponse(page, html);

        DownloadAhead::Options o = options();
        o.attempts = 3;
        DownloadAhead &job = makeJob(o);
        const AheadRequest request{30, true, false};
        QVERIFY(job.start(request));
        waitFinished(job);
        QCOMPARE(job.status().outcome, Outcome::Completed);
        QCOMPARE(job.status().failed, 3);
        QCOMPARE(job.status().fetched, int(paths.size()) - 3);
        QCOMPARE(m_server->requestCount(serverError), 3);
        QCOMPARE(m_server->requestCount(missing), 1);
        QCOMPARE(m_server->requestCount(page), 3);
        QVERIFY(!QFileInfo::exists(keptFile(serverError)));
        QVERIFY(!QFileInfo::exists(keptFile(page)));
        checkKept(paths, int(paths.size()) - 3);
        QVERIFY(audio::unfinishedRequest() == std::optional<AheadRequest>(request));
        QVERIFY(DownloadAheadController::resultMessage(job.status())
                    .contains(QStringLiteral("۳ فایل دریافت نشد")));

        // Once the server has them, the next start fetches just those three.
        serve(30, false);
        QVERIFY(job.start(request));
        waitFinished(job);
        QCOMPARE(job.status().outcome, Outcome::Completed);
        QCOMPARE(job.status().fetched, 3);
        QCOMPARE(job.status().failed, 0);
        checkKept(paths, int(paths.size()));
        QVERIFY(!audio::unfinishedRequest().has_value());
    }

    // When the network goes, the job stops after a few files rather than failing every
    // remaining one; the files it could not try are not counted as failed.
    void lostConnectionStopsAndStartResumes()
    {
        const QStringList paths = serve(30, false, 3000, 2, 10);
        DownloadAhead &job = makeJob(options());
        const AheadRequest request{30, true, false};
        connect(&job, &DownloadAhead::statusChanged, this, [&] {
            if (job.status().fetched >= 100)
                m_server->stopListening();
        });
        QVERIFY(job.start(request));
        waitFinished(job);
        QCOMPARE(job.status().outcome, Outcome::ConnectionLost);
        const int fetched = job.status().fetched;
        QVERIFY(fetched >= 100);
        QCOMPARE(job.status().failed, 3);
        QVERIFY(fetched + job.status().failed < int(paths.size()));
        checkKept(paths, fetched);

        QVERIFY(m_server->listenAgain());
        disconnect(&job, nullptr, this, nullptr);
        QVERIFY(job.start(request));
        waitFinished(job);
        QCOMPARE(job.status().outcome, Outcome::Completed);
        QCOMPARE(job.status().fetched, int(paths.size()) - fetched);
        checkKept(paths, int(paths.size()));
    }

    // What is already there needs no room; the rest is refused when its estimate does not
    // fit, and nothing is asked of the server then.
    void spaceCheck()
    {
        const QStringList paths = serve(30, false);
        DownloadAhead &probe = makeJob(options());
        const AheadRequest request{30, true, false};
        const audio::AheadPlan empty = awaited(probe.estimate(request));
        QCOMPARE(empty.total, int(paths.size()));
        QCOMPARE(empty.present, 0);
        QCOMPARE(int(empty.missing.size()), int(paths.size()));
        QVERIFY(empty.neededBytes > 0);

        // A few files on disk: they subtract, and their real sizes (here twice the guess of
        // each) scale the guess for the rest.
        qint64 presentBytes = 0;
        qint64 presentGuess = 0;
        for (int i = 0; i < 5; ++i) {
            const audio::AheadFile &file = empty.missing.at(std::size_t(i) * 100);
            const QString path = keptFile(recitationFolder + fileName({file.surah, file.verse}));
            const QByteArray body = "ID3" + QByteArray(int(file.estimate * 2) - 3, 'x');
            testsupport::writeFile(path, body);
            presentBytes += body.size();
            presentGuess += file.estimate;
        }
        const audio::AheadPlan some = awaited(probe.estimate(request));
        QCOMPARE(some.present, 5);
        QCOMPARE(some.presentBytes, presentBytes);
        QCOMPARE(int(some.missing.size()), int(paths.size()) - 5);
        const double expected = double(empty.neededBytes - presentGuess) * 2;
        QVERIFY2(qAbs(double(some.neededBytes) - expected) < some.missing.size(),
                 qPrintable(
                     QStringLiteral("%1 needed, %2 expected").arg(some.neededBytes).arg(expected)));

        // Free space one byte short of the estimate: refused before any request.
        DownloadAhead::Options o = options();
        const qint64 needed = some.neededBytes;
        o.freeSpace = [needed](const QString &) { return needed - 1; };
        DownloadAhead &tight = makeJob(o);
        QVERIFY(!awaited(tight.estimate(request)).fits());
        QVERIFY(tight.start(request));
        waitFinished(tight);
        QCOMPARE(tight.status().outcome, Outcome::NoRoom);
        QCOMPARE(tight.status().bytesExpected, needed);
        QCOMPARE(tight.status().freeBytes, needed - 1);
        QCOMPARE(m_server->totalRequests(), 0);
        QCOMPARE(DownloadAheadController::resultMessage(tight.status()),
                 DownloadAheadController::noRoomMessage(needed, needed - 1));

        // Exactly enough: it runs.
        o.freeSpace = [needed](const QString &) { return needed; };
        DownloadAhead &enough = makeJob(o);
        QVERIFY(enough.start(request));
        waitFinished(enough);
        QCOMPARE(enough.status().outcome, Outcome::Completed);
        QCOMPARE(enough.status().fetched, int(paths.size()) - 5);
    }

    // The estimate of a file follows its text and its rate; the table's pace puts a whole
    // recitation at about a day.
    void estimateFollowsTextAndRate()
    {
        QCOMPARE(audio::folderKbps(QStringLiteral("Alafasy_128kbps")), 128);
        QCOMPARE(audio::folderKbps(QStringLiteral("translations/Fooladvand_Hedayatfar_40Kbps")),
                 40);
        QCOMPARE(audio::folderKbps(QStringLiteral("torvani")), 0);
        QVERIFY(audio::estimatedBytes(200, false, 128) > audio::estimatedBytes(100, false, 128));
        QCOMPARE(audio::estimatedBytes(100, false, 128), 2 * audio::estimatedBytes(100, false, 64));
        QCOMPARE(audio::estimatedBytes(100, false, 0), audio::estimatedBytes(100, false, 64));

        const std::vector<audio::AheadAyah> ayahs = awaited(quranRepository().getAyahLengths(0));
        audio::AheadSources sources;
        sources.support = support();
        sources.recitation.qari = QStringLiteral("alafasy");
        sources.recitation.archiveUrl = QStringLiteral("http://127.0.0.1:1/data/");
        sources.recitationKbps = 128;
        const audio::AheadPlan whole = audio::planAhead(ayahs, {0, true, false}, sources);
        QCOMPARE(whole.total, 6236);
        const double hours = double(whole.neededBytes) / (128 * 1000 / 8) / 3600;
        QVERIFY2(hours > 20 && hours < 30, qPrintable(QString::number(hours)));
    }

    // The dialog's side: the estimate of the choices decides whether they can start, a
    // refusal says why with the sizes, and the outcome says what was fetched.
    void controllerStartsOnlyWhatFits_data()
    {
        QTest::addColumn<bool>("room");
        QTest::newRow("room enough") << true;
        QTest::newRow("no room") << false;
    }
    void controllerStartsOnlyWhatFits()
    {
        QFETCH(bool, room);
        const QStringList paths = serve(30, true);
        DownloadAhead::Options o = options();
        if (!room)
            o.freeSpace = [](const QString &) { return qint64(50000); };
        DownloadAhead &job = makeJob(o);
        DownloadAheadController controller(job);
        controller.setWholeQuran(false);
        controller.setJuz(30);
        controller.setAudioChoice(2);
        QVERIFY(controller.estimating());
        QVERIFY(!controller.canStart());
        QVERIFY(waitUntil([&] { return !controller.estimating(); }));
        QVERIFY(controller.estimateReady());
        QCOMPARE(controller.presentText(),
                 QStringLiteral("۰ فایل از ۵۶۴ فایل از قبل دانلود شده است"));
        QVERIFY(controller.neededText().contains(QStringLiteral("۵۶۴ فایل")));
        QCOMPARE(controller.canStart(), room);
        if (!room) {
            QVERIFY(controller.estimateProblem().startsWith(
                QStringLiteral("فضای خالی دیسک کافی نیست: حدود ")));
            QVERIFY(controller.estimateProblem().endsWith(QStringLiteral("۴۹ کیلوبایت آزاد است")));
            QVERIFY(!controller.start());
            QCOMPARE(job.status().phase, DownloadAhead::Phase::Idle);
            QCOMPARE(m_server->totalRequests(), 0);
            return;
        }
        QCOMPARE(controller.estimateProblem(), QString());
        QVERIFY(controller.start());
        QVERIFY(controller.running());
        QVERIFY(!controller.canStart());
        QVERIFY(waitUntil([&] { return !controller.running(); }));
        QCOMPARE(controller.resultText(),
                 QStringLiteral("دانلود جزء ۳۰ تمام شد: ۵۶۴ فایل دریافت شد و ۰ فایل دریافت نشد"));
        QCOMPARE(controller.progress(), 1.0);
        checkKept(paths, int(paths.size()));
        // What the dialog shows now counts them as there.
        QVERIFY(waitUntil([&] { return controller.estimateReady(); }));
        QCOMPARE(controller.neededText(),
                 QStringLiteral("همه فایل‌ها از قبل دانلود شده‌اند"));
    }

    // What an earlier run left unfinished is offered again; a hand-edited value out of range
    // is no request, and closing the offer forgets it.
    void unfinishedRequestAcrossRuns_data()
    {
        QTest::addColumn<QVariant>("juz");
        QTest::addColumn<QVariant>("audio");
        QTest::addColumn<bool>("unfinished");
        QTest::addColumn<QString>("offer"); // empty: none
        QTest::newRow("whole Quran, both") << QVariant(0) << QVariant(3) << true
                                           << QStringLiteral("دانلود صوت کل قرآن کامل نشده است");
        QTest::newRow("juz 7, translation") << QVariant(7) << QVariant(2) << true
                                            << QStringLiteral("دانلود صوت جزء ۷ کامل نشده است");
        QTest::newRow("completed") << QVariant(7) << QVariant(2) << false << QString();
        QTest::newRow("juz 31") << QVariant(31) << QVariant(1) << true << QString();
        QTest::newRow("juz -1") << QVariant(-1) << QVariant(1) << true << QString();
        QTest::newRow("no audio") << QVariant(5) << QVariant(0) << true << QString();
        QTest::newRow("audio 4") << QVariant(5) << QVariant(4) << true << QString();
        QTest::newRow("juz as text")
            << QVariant(QStringLiteral("5")) << QVariant(1) << true << QString();
    }
    void unfinishedRequestAcrossRuns()
    {
        QFETCH(QVariant, juz);
        QFETCH(QVariant, audio);
        QFETCH(bool, unfinished);
        QFETCH(QString, offer);
        PreferenceStore &store = PreferenceStore::instance();
        if (juz.typeId() == QMetaType::QString)
            QVERIFY(store.setString(QStringLiteral("aheadJuz"), juz.toString()));
        else
            QVERIFY(store.setInt(QStringLiteral("aheadJuz"), juz.toInt()));
        QVERIFY(store.setInt(QStringLiteral("aheadAudio"), audio.toInt()));
        QVERIFY(store.setBool(QStringLiteral("aheadUnfinished"), unfinished));

        const std::optional<AheadRequest> request = audio::unfinishedRequest();
        QCOMPARE(request.has_value(), !offer.isEmpty());
        DownloadAheadController controller(makeJob(options()));
        QCOMPARE(controller.unfinishedText(), offer);
        if (offer.isEmpty())
            return;
        QCOMPARE(controller.wholeQuran(), juz.toInt() == 0);
        if (juz.toInt() != 0)
            QCOMPARE(controller.juz(), juz.toInt());
        QCOMPARE(controller.audioChoice(), audio.toInt());
        QVERIFY(controller.request() == *request);
        controller.dismissResult();
        QCOMPARE(controller.unfinishedText(), QString());
        QVERIFY(!audio::unfinishedRequest().has_value());
    }

    void noSourceIsSaidBeforeAnything()
    {
        QVERIFY(
            PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"), QString()));
        DownloadAhead &job = makeJob(options());
        QVERIFY(job.start({30, false, true}));
        waitFinished(job);
        QCOMPARE(job.status().outcome, Outcome::NoSource);
        QCOMPARE(m_server->totalRequests(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDownloadAhead)
#include "test_download_ahead.moc"
