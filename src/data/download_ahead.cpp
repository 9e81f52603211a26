#include "data/download_ahead.h"

#include "common/detached.h"
#include "common/exception.h"
#include "common/logging.h"
#include "data/api/api_service.h"
#include "data/repository/i_quran_repository.h"
#include "data/repository/quran_repository.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/app_support.h"
#include "platform/preference_store.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <deque>
#include <type_traits>

namespace audio {
namespace {

// A rate the source does not state: a middling one for speech.
constexpr int assumedKbps = 64;

// Progress in bytes is shown at most this often; a file begun or ended is shown at once.
constexpr int bytesUpdateMs = 100;

// The request of a job that did not end complete, so the dialog offers it again after a
// restart: "aheadJuz" (0..30), "aheadAudio" (1 recitation, 2 translation, 3 both) and
// "aheadUnfinished".
const QString juzKey = QStringLiteral("aheadJuz");
const QString audioKey = QStringLiteral("aheadAudio");
const QString unfinishedKey = QStringLiteral("aheadUnfinished");

// Waits, or less when the interest is withdrawn meanwhile.
QCoro::Task<> pause(std::chrono::milliseconds delay, InterestPtr interest)
{
    if (interest->withdrawn())
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    const std::uint64_t listener = interest->onWithdraw([&timer] { timer.start(0); });
    timer.start(delay);
    // QCoro's own wait: awaiting the timeout signal itself binds its private tag argument,
    // which Qt passes as null (undefined behaviour the sanitized build stops at).
    auto timed = qCoro(timer);
    co_await timed.waitForTimeout();
    interest->forget(listener);
}

struct Verdict {
    bool retry = false;
    bool connection = false; // no server could be reached
    bool storage = false;    // the disk refused the file
    QString why;
};

Verdict judge(const std::exception_ptr &failure)
{
    Verdict verdict;
    try {
        std::rethrow_exception(failure);
    } catch (const AudioStorageError &e) {
        verdict.storage = true;
        verdict.why = QString::fromUtf8(e.what());
    } catch (const DownloadError &e) {
        using K = DownloadError::Kind;
        verdict.why = QString::fromUtf8(e.what());
        verdict.connection = e.kind() == K::ConnectionError || e.kind() == K::ConnectionTimeout;
        // A server that says it has no such file will say so again.
        verdict.retry = e.kind() != K::NotFound && e.kind() != K::Cancelled;
    } catch (const std::exception &e) {
        verdict.why = QString::fromUtf8(e.what());
    } catch (...) {
        verdict.why = QStringLiteral("unknown failure");
    }
    return verdict;
}

int audioCode(const AheadRequest &request)
{
    return (request.recitation ? 1 : 0) + (request.translation ? 2 : 0);
}

void remember(const AheadRequest &request, bool unfinished)
{
    try {
        // Each write saves the whole file and syncs it; a value the store holds already
        // (the same request as last time) is not written again.
        PreferenceStore &store = PreferenceStore::instance();
        const auto holds = [&store](const QString &key, auto value) {
            try {
                if constexpr (std::is_same_v<decltype(value), bool>)
                    return store.getBool(key) == value;
                else
                    return store.getInt(key) == value;
            } catch (const PreferenceTypeError &) {
                return false; // another type there: written over
            }
        };
        if (!holds(juzKey, qint64(request.juz)))
            store.setInt(juzKey, request.juz);
        if (!holds(audioKey, qint64(audioCode(request))))
            store.setInt(audioKey, audioCode(request));
        if (!holds(unfinishedKey, unfinished))
            store.setBool(unfinishedKey, unfinished);
    } catch (const DataError &e) {
        qCWarning(lcAudio, "cannot note the download-ahead request: %s", e.what());
    }
}

} // namespace

int folderKbps(const QString &folder)
{
    static const QRegularExpression rate(QStringLiteral("_([0-9]{1,4})kbps$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = rate.match(folder);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// A guess, and a rough one: how long an ayah is read follows the length of its text.
// Murattal recitations of the whole Quran last about 25 hours over its 694,831 characters
// (letters and marks as the database holds them): some 0.12 s a character, plus about
// 0.8 s a file of silence around the voice. Reciters differ in pace by a quarter or more
// either way. The translation is read at about 13 characters a second. Bytes are that time
// at the source's rate; tags and frame headers are lost in the rounding. planAhead then
// scales the guess by the files of the set already on disk, whose sizes are known.
qint64 estimatedBytes(int textLength, bool translation, int kbps)
{
    const double perCharacter = translation ? 1.0 / 13.0 : 0.12;
    const double seconds = 0.8 + perCharacter * std::max(0, textLength);
    const int rate = kbps > 0 ? kbps : assumedKbps;
    return qint64(std::llround(seconds * rate * 1000.0 / 8.0));
}

AheadPlan planAhead(const std::vector<AheadAyah> &ayahs, const AheadRequest &request,
                    const AheadSources &sources)
{
    AheadPlan plan;
    for (const bool translation : {false, true}) {
        if (translation ? !request.translation : !request.recitation)
            continue;
        const SourceSettings &settings = translation ? sources.translation : sources.recitation;
        const int kbps = translation ? sources.translationKbps : sources.recitationKbps;
        const std::size_t first = plan.missing.size();
        qint64 presentBytes = 0;
        qint64 presentGuess = 0;
        int present = 0;
        for (const AheadAyah &ayah : ayahs) {
            if (request.juz != 0 && ayah.juz != request.juz)
                continue;
            Soureh soureh;
            soureh.id = ayah.surah;
            SourehItem item;
            item.chapter = ayah.surah;
            item.verse = ayah.verse;
            const std::vector<AudioCandidate> found =
                audioCandidates(settings, sources.support, soureh, item);
            if (found.empty()) {
                plan.noSource = true;
                return plan;
            }
            ++plan.total;
            const qint64 guess = estimatedBytes(
                translation ? ayah.persianLength : ayah.arabicLength, translation, kbps);
            const auto kept = std::find_if(found.begin(), found.end(), [](const AudioCandidate &c) {
                return QFileInfo(c.path).isFile();
            });
            if (kept == found.end()) {
                plan.missing.push_back({ayah.surah, ayah.verse, translation, guess});
                continue;
            }
            const qint64 size = QFileInfo(kept->path).size();
            ++present;
            ++plan.present;
            plan.presentBytes += size;
            presentBytes += size;
            presentGuess += guess;
        }
        // A few files of this reader and rate on disk say more than the table's pace; the
        // bounds keep an odd file from making the guess absurd.
        const double scale =
            present >= 3 && presentGuess > 0
                ? std::clamp(double(presentBytes) / double(presentGuess), 0.25, 4.0)
                : 1.0;
        for (std::size_t i = first; i < plan.missing.size(); ++i) {
            AheadFile &file = plan.missing[i];
            file.estimate = qint64(std::llround(double(file.estimate) * scale));
            plan.neededBytes += file.estimate;
        }
    }
    return plan;
}

qint64 freeSpaceAt(const QString &folder)
{
    // The support folder may not exist yet: its volume is that of its nearest parent.
    QString path = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return -1;
        path = parent;
    }
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

std::optional<AheadRequest> unfinishedRequest()
{
    try {
        const PreferenceStore &store = PreferenceStore::instance();
        if (!store.getBool(unfinishedKey).value_or(false))
            return std::nullopt;
        const qint64 juz = store.getInt(juzKey).value_or(-1);
        const qint64 code = store.getInt(audioKey).value_or(0);
        AheadRequest request{int(juz), (code & 1) != 0, (code & 2) != 0};
        // Anything out of range (a hand edit) is no request.
        if (juz < 0 || juz > 30 || code < 1 || code > 3 || !request.valid())
            return std::nullopt;
        return request;
    } catch (const DataError &) {
        return std::nullopt;
    }
}

void forgetUnfinished()
{
    try {
        PreferenceStore &store = PreferenceStore::instance();
        if (store.getBool(unfinishedKey).value_or(false))
            store.setBool(unfinishedKey, false);
    } catch (const DataError &e) {
        qCWarning(lcAudio, "cannot forget the unfinished download ahead: %s", e.what());
    }
}

struct DownloadAhead::Run {
    AheadRequest request;
    AudioSettings settings;
    // Withdrawn by a cancel, a full disk or a lost connection: every download of the job
    // lets go, and no further file starts.
    InterestPtr interest = std::make_shared<DownloadInterest>();
    std::shared_ptr<CommitBatch> batch;
    std::deque<AheadFile> queue;
    int connectionStreak = 0;
    bool cancelled = false;
    bool storageFailed = false;
    bool connectionLost = false;
};

DownloadAhead::DownloadAhead(IQuranRepository &repository, QuranRemoteDataSource &remote)
    : DownloadAhead(repository, remote, Options{})
{
}

DownloadAhead::DownloadAhead(IQuranRepository &repository, QuranRemoteDataSource &remote,
                             Options options)
    : m_repository(repository), m_remote(remote), m_options(std::move(options))
{
    m_options.inFlight = std::max(1, m_options.inFlight);
    m_options.attempts = std::max(1, m_options.attempts);
    m_options.batchSize = std::max(1, m_options.batchSize);
    // The transfers end while their client still exists; what is complete is kept, and the
    // next run resumes the rest.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DownloadAhead::cancel);
}

DownloadAhead::~DownloadAhead()
{
    // The coroutines that wake from the withdrawal below find the job closing and touch
    // nothing of it.
    m_closing = true;
    if (m_run) {
        m_run->interest->withdraw();
        m_run->batch->commitNow();
    }
}

int DownloadAhead::inFlight() const
{
    return m_run ? m_run->batch->transfers() : 0;
}

int DownloadAhead::waitingForSync() const
{
    return m_run ? m_run->batch->waiting() : 0;
}

bool DownloadAhead::gone(const QPointer<DownloadAhead> &self)
{
    return !self || self->m_closing;
}

QCoro::Task<AheadPlan> DownloadAhead::prepare(AheadRequest request, AudioSettings settings)
{
    if (!request.valid())
        throw DataError("not a download-ahead request: juz " + std::to_string(request.juz));
    AheadSources sources;
    sources.support = appsupport::directory();
    if (sources.support.isEmpty())
        throw DataError("the application-support folder cannot be determined");
    if (request.recitation) {
        checkedQari(settings.qari); // goes into paths on the worker, where it must not throw
        sources.recitation = sourceSettings(settings, false);
        const Reciter *reciter = findReciter(settings.qari);
        sources.recitationKbps = reciter ? folderKbps(reciter->archiveFolder) : 0;
    }
    if (request.translation) {
        sources.translation = sourceSettings(settings, true);
        sources.translationKbps = folderKbps(translationArchiveFolder);
    }
    const auto freeSpace = m_options.freeSpace;
    // Only the request's ayahs, read for each request: nothing of them stays between jobs.
    // Awaited into a variable first: g++ 12 mishandles co_await inside an initializer.
    std::vector<AheadAyah> ayahs = co_await m_repository.getAyahLengths(request.juz);
    const auto list = std::make_shared<const std::vector<AheadAyah>>(std::move(ayahs));

    struct Scan {
        AheadPlan plan;
        std::exception_ptr failure;
    };
    // Named, not written into the co_await: g++ 12 destroys the temporaries of a co_await
    // expression twice, and this lambda holds strings and a function.
    const auto scanDisk = [list, request, sources, freeSpace] {
        Scan result;
        try {
            result.plan = planAhead(*list, request, sources);
            result.plan.freeBytes = freeSpace ? freeSpace(sources.support) : -1;
        } catch (...) {
            result.failure = std::current_exception();
        }
        return result;
    };
    QFuture<Scan> scanning = QtConcurrent::run(scanDisk);
    Scan scan = co_await scanning;
    if (scan.failure)
        std::rethrow_exception(scan.failure);
    if (scan.plan.noSource)
        throw NoAudioSourceError("no audio source is configured for the download ahead");
    co_return std::move(scan.plan);
}

QCoro::Task<AheadPlan> DownloadAhead::estimate(AheadRequest request)
{
    const AudioSettings settings = currentSettings();
    co_return co_await prepare(request, settings);
}

bool DownloadAhead::start(AheadRequest request)
{
    if (busy() || !request.valid())
        return false;
    auto run = std::make_shared<Run>();
    run->request = request;
    run->batch = std::make_shared<CommitBatch>(
        CommitBatch::Options{m_options.inFlight, m_options.batchSize, m_options.batchWait});
    m_run = run;
    m_status = Status{};
    m_status.phase = Phase::Preparing;
    m_status.request = request;
    update(true);
    runDetached(drive(run), "downloading audio ahead");
    return true;
}

void DownloadAhead::cancel()
{
    if (!busy() || !m_run || m_run->cancelled)
        return;
    m_run->cancelled = true;
    m_status.cancelling = true;
    update(true);
    m_run->interest->withdraw();
    // What is complete is kept, even if the program ends before a sync would.
    m_run->batch->commitNow();
}

QCoro::Task<> DownloadAhead::drive(std::shared_ptr<Run> run)
{
    const QPointer<DownloadAhead> self(this);
    AheadPlan plan;
    Outcome failure = Outcome::None;
    try {
        run->settings = currentSettings();
        plan = co_await prepare(run->request, run->settings);
    } catch (const NoAudioSourceError &e) {
        qCWarning(lcAudio, "download ahead: %s", e.what());
        failure = Outcome::NoSource;
    } catch (const std::exception &e) {
        qCWarning(lcAudio, "download ahead: the set could not be made: %s", e.what());
        failure = Outcome::Failed;
    }
    if (gone(self))
        co_return;
    if (failure != Outcome::None || run->cancelled) {
        finish(failure != Outcome::None ? failure : Outcome::Cancelled);
        co_return;
    }
    m_status.total = plan.total;
    m_status.done = plan.present;
    m_status.bytesExpected = plan.neededBytes;
    m_status.freeBytes = plan.freeBytes;
    if (!plan.fits()) {
        qCInfo(lcAudio, "download ahead refused: about %lld bytes needed, %lld free",
               static_cast<long long>(plan.neededBytes), static_cast<long long>(plan.freeBytes));
        finish(Outcome::NoRoom);
        co_return;
    }
    m_status.phase = Phase::Running;
    update(true);

    run->queue.assign(plan.missing.begin(), plan.missing.end());
    plan.missing.clear();
    // The batch lets inFlight of them on the network; the others wait there for a place or
    // with their complete file for the batch's sync. Room for two batches: one fills while
    // the other is synced, so the transfers go on meanwhile.
    const std::size_t count =
        std::min(std::size_t(m_options.inFlight + 2 * m_options.batchSize), run->queue.size());
    std::vector<QCoro::Task<>> workers;
    workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        workers.push_back(worker(run));
    // Noted while the first transfers are under way: saving it syncs a file, and no file of
    // the job takes its name before the event loop turns again.
    remember(run->request, true);
    for (QCoro::Task<> &each : workers)
        co_await std::move(each);
    if (gone(self))
        co_return;
    if (run->storageFailed)
        finish(Outcome::StorageFailed);
    else if (run->connectionLost)
        finish(Outcome::ConnectionLost);
    else if (run->cancelled)
        finish(Outcome::Cancelled);
    else
        finish(Outcome::Completed);
}

QCoro::Task<> DownloadAhead::worker(std::shared_ptr<Run> run)
{
    const QPointer<DownloadAhead> self(this);
    while (!run->queue.empty() && !run->interest->withdrawn()) {
        const AheadFile file = run->queue.front();
        run->queue.pop_front();
        co_await fetch(run, file);
        if (gone(self))
            co_return;
    }
}

QCoro::Task<> DownloadAhead::fetch(std::shared_ptr<Run> run, AheadFile file)
{
    const QPointer<DownloadAhead> self(this);
    auto soureh = std::make_shared<Soureh>();
    soureh->id = file.surah;
    auto item = std::make_shared<SourehItem>();
    item->chapter = file.surah;
    item->verse = file.verse;
    for (int attempt = 1;; ++attempt) {
        auto received = std::make_shared<qint64>(0);
        // Named, not written into the co_await: see QuranRemoteDataSource.
        const ProgressCallback progress = [self, received](std::int64_t now, std::int64_t) {
            if (gone(self))
                return;
            self->m_status.bytesReceived += now - *received;
            *received = now;
            self->update(false);
        };
        std::exception_ptr failure;
        try {
            co_await getPlayingSource(m_remote, run->settings, file.translation, progress, soureh,
                                      item, true, run->interest, run->batch);
        } catch (...) {
            failure = std::current_exception();
        }
        if (gone(self))
            co_return;
        if (!failure) {
            ++m_status.done;
            ++m_status.fetched;
            run->connectionStreak = 0;
            update(true);
            co_return;
        }
        m_status.bytesReceived -= *received;
        if (run->interest->withdrawn()) {
            // Let go for the job's sake (a cancel, a full disk, a lost connection), not its own.
            update(true);
            co_return;
        }
        const Verdict verdict = judge(failure);
        if (verdict.storage) {
            qCWarning(lcAudio, "download ahead stops: %s", qPrintable(verdict.why));
            ++m_status.failed;
            run->storageFailed = true;
            update(true);
            run->interest->withdraw();
            co_return;
        }
        if (verdict.retry && attempt < m_options.attempts) {
            co_await pause(m_options.retryDelay * (1 << (attempt - 1)), run->interest);
            if (gone(self))
                co_return;
            if (!run->interest->withdrawn())
                continue;
            update(true);
            co_return;
        }
        qCWarning(lcAudio, "download ahead: %03d%03d%s given up after %d tries: %s", file.surah,
                  file.verse, file.translation ? " (translation)" : "", attempt,
                  qPrintable(verdict.why));
        ++m_status.failed;
        run->connectionStreak = verdict.connection ? run->connectionStreak + 1 : 0;
        update(true);
        if (run->connectionStreak >= m_options.connectionLostAfter) {
            qCWarning(lcAudio, "download ahead stops: %d files in a row reached no server",
                      run->connectionStreak);
            run->connectionLost = true;
            run->interest->withdraw();
        }
        co_return;
    }
}

void DownloadAhead::finish(Outcome outcome)
{
    m_status.phase = Phase::Finished;
    m_status.outcome = outcome;
    m_status.cancelling = false;
    if (m_run && m_status.total > 0 && outcome != Outcome::NoRoom)
        remember(m_run->request, outcome != Outcome::Completed || m_status.failed > 0);
    qCInfo(lcAudio, "download ahead ended (%d): %d of %d files complete, %d fetched, %d failed",
           int(outcome), m_status.done, m_status.total, m_status.fetched, m_status.failed);
    update(true);
    Q_EMIT finished();
}

void DownloadAhead::update(bool now)
{
    if (now) {
        Q_EMIT statusChanged();
        return;
    }
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(bytesUpdateMs, this, [this] {
        m_updatePending = false;
        Q_EMIT statusChanged();
    });
}

DownloadAhead &downloadAhead()
{
    static DownloadAhead job(quranRepository(), quranRepository().remoteDataSource());
    return job;
}

} // namespace audio
