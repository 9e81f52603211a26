/*
 * Puts the choices of the download dialog and the state of the shared download job into Persian
 * text for the views. A changed choice goes through choose() to refreshEstimate(), which starts a
 * coroutine that asks the job what is missing and how much space it needs. start() hands the same
 * choices to the job once an estimate that fits is in. The job's signals then drive the progress
 * text, and onFinished() turns its final status into the result text and estimates again.
 */
#include "ui/soureh_list/download_ahead_controller.h"

#include "common/detached.h"
#include "common/helper_methods.h"
#include "common/logging.h"
#include "data/api/api_service.h"
#include "data/audio_cache.h"

#include <QPointer>

#include <algorithm>

namespace {

using audio::DownloadAhead;

QString count(qint64 n)
{
    return audio::persianCount(n);
}

QString reciterNameOf(const QString &qari)
{
    if (const audio::Reciter *reciter = audio::findReciter(qari))
        return reciter->name;
    if (qari == audio::serverReciterKey)
        return audio::serverReciterName;
    return qari;
}

} // namespace

DownloadAheadController::DownloadAheadController(audio::DownloadAhead &job, QObject *parent)
    : QObject(parent), m_job(job)
{
    connect(&m_job, &DownloadAhead::statusChanged, this, &DownloadAheadController::statusChanged);
    connect(&m_job, &DownloadAhead::finished, this, &DownloadAheadController::onFinished);
    // The dialog opens on what an earlier run left unfinished.
    m_unfinished = audio::unfinishedRequest();
    // Maps the stored request back to the dialog's choices. Juz 0 means the whole Quran and leaves
    // m_juz at its default; recitation and translation together give 1 + 2 = 3.
    if (m_unfinished) {
        m_wholeQuran = m_unfinished->juz == 0;
        if (!m_wholeQuran)
            m_juz = m_unfinished->juz;
        m_audio = (m_unfinished->recitation ? 1 : 0) + (m_unfinished->translation ? 2 : 0);
    }
    m_reciterName = reciterNameOf(audio::currentSettings().qari);
}

DownloadAheadController *DownloadAheadController::create(QQmlEngine *, QJSEngine *)
{
    // Created without a parent because the QML engine takes ownership of the singleton.
    return new DownloadAheadController(audio::downloadAhead());
}

void DownloadAheadController::setJuz(int juz)
{
    // 0 becomes 1 and 45 becomes 30. A juz of 0 must not get through, since request() uses it for
    // the whole Quran.
    juz = std::clamp(juz, 1, 30);
    if (juz == m_juz)
        return;
    m_juz = juz;
    choose();
}

void DownloadAheadController::setWholeQuran(bool whole)
{
    if (whole == m_wholeQuran)
        return;
    m_wholeQuran = whole;
    choose();
}

void DownloadAheadController::setAudioChoice(int choice)
{
    // Out of range values are ignored, not clamped: 0 would ask for no audio at all.
    if (choice < 1 || choice > 3 || choice == m_audio)
        return;
    m_audio = choice;
    choose();
}

void DownloadAheadController::choose()
{
    Q_EMIT choiceChanged();
    refreshEstimate();
}

audio::AheadRequest DownloadAheadController::request() const
{
    // The choice is read as two bits: 1 gives the recitation, 2 the translation, and 3 sets both.
    return {m_wholeQuran ? 0 : m_juz, (m_audio & 1) != 0, (m_audio & 2) != 0};
}

QString DownloadAheadController::scopeName(const audio::AheadRequest &request)
{
    return request.juz == 0 ? QStringLiteral("کل قرآن")
                            : QStringLiteral("جزء ") + count(request.juz);
}

QString DownloadAheadController::noRoomMessage(qint64 needed, qint64 free)
{
    return QStringLiteral("فضای خالی دیسک کافی نیست: حدود %1 لازم است و %2 آزاد است")
        .arg(audio::persianSize(needed), audio::persianSize(free));
}

QString DownloadAheadController::neededText() const
{
    if (!m_estimate)
        return {};
    // With 40 files in total and 25 present, 15 are missing, and the text names those 15 only.
    const int missing = m_estimate->total - m_estimate->present;
    if (missing == 0)
        return QStringLiteral("همه فایل‌ها از قبل دانلود شده‌اند");
    return QStringLiteral("فضای لازم: حدود %1 برای %2 فایل")
        .arg(audio::persianSize(m_estimate->neededBytes), count(missing));
}

QString DownloadAheadController::freeText() const
{
    if (!m_estimate)
        return {};
    // A negative byte count means that the free space could not be told.
    return QStringLiteral("فضای آزاد دیسک: ")
           + (m_estimate->freeBytes < 0 ? QStringLiteral("نامعلوم")
                                        : audio::persianSize(m_estimate->freeBytes));
}

QString DownloadAheadController::presentText() const
{
    if (!m_estimate)
        return {};
    return QStringLiteral("%1 فایل از %2 فایل از قبل دانلود شده است")
        .arg(count(m_estimate->present), count(m_estimate->total));
}

QString DownloadAheadController::estimateProblem() const
{
    // At most one of the two flags is set, and then there is no estimate; the room check is
    // reached only when an estimate came back.
    if (m_noSource)
        return noSourceMessage;
    if (m_estimateFailed)
        return listFailedMessage;
    if (m_estimate && !m_estimate->fits())
        return noRoomMessage(m_estimate->neededBytes, m_estimate->freeBytes);
    return {};
}

bool DownloadAheadController::canStart() const
{
    // False while an estimate is under way, because refreshEstimate() empties m_estimate first.
    return m_estimate && m_estimate->fits() && !m_job.busy();
}

double DownloadAheadController::progress() const
{
    const auto &status = m_job.status();
    // Failed files count as dealt with, so the bar can reach its end: 7 done and 3 failed of 10
    // give 1.0. A total of 0 gives 0 instead of a division by zero.
    return status.total > 0 ? double(status.done + status.failed) / status.total : 0.0;
}

QString DownloadAheadController::progressText() const
{
    const auto &status = m_job.status();
    // Tested before the phase, which would otherwise still give the text of a normal download.
    if (status.cancelling)
        return QStringLiteral("در حال لغو دانلود...");
    switch (status.phase) {
    case DownloadAhead::Phase::Preparing:
        return QStringLiteral("در حال آماده‌سازی دانلود %1...")
            .arg(scopeName(status.request));
    case DownloadAhead::Phase::Running: {
        QString text = QStringLiteral("دانلود صوت %1: %2 از %3 فایل")
                           .arg(scopeName(status.request), count(status.done), count(status.total));
        if (status.bytesReceived > 0)
            text += QStringLiteral(" (%1)").arg(audio::persianSize(status.bytesReceived));
        if (status.failed > 0)
            text += QStringLiteral("، %1 فایل ناموفق").arg(count(status.failed));
        return text;
    }
    default:
        return {};
    }
}

QString DownloadAheadController::resultMessage(const audio::DownloadAhead::Status &status)
{
    using O = DownloadAhead::Outcome;
    const QString scope = scopeName(status.request);
    const QString counts = QStringLiteral("%1 فایل دریافت شد و %2 فایل دریافت نشد")
                               .arg(count(status.fetched), count(status.failed));
    const QString resume =
        QStringLiteral("؛ با شروع دوباره، دانلود ادامه می‌یابد");
    switch (status.outcome) {
    case O::Completed:
        // Nothing fetched and nothing failed means that every file was already there.
        if (status.fetched == 0 && status.failed == 0)
            return QStringLiteral(
                       "همه فایل‌های %1 از قبل دانلود شده بود")
                .arg(scope);
        // A completed job suggests starting again only if some files failed.
        return QStringLiteral("دانلود %1 تمام شد: ").arg(scope) + counts
               + (status.failed > 0 ? resume : QString());
    case O::Cancelled:
        return QStringLiteral("دانلود %1 لغو شد: ").arg(scope) + counts + resume;
    case O::ConnectionLost:
        return QStringLiteral("اتصال به اینترنت قطع شد: ") + counts + resume;
    case O::StorageFailed:
        return storageMessage + QStringLiteral("؛ ") + counts;
    // The sizes come from the job's own status, not from the dialog's estimate, which may be
    // older.
    case O::NoRoom:
        return noRoomMessage(status.bytesExpected, status.freeBytes);
    case O::NoSource:
        return noSourceMessage;
    case O::Failed:
        return listFailedMessage;
    case O::None:
        break;
    }
    return {};
}

QString DownloadAheadController::unfinishedText() const
{
    // The offer to resume gives way to a running job and to an outcome still on show.
    if (!m_unfinished || m_job.busy() || !m_resultText.isEmpty())
        return {};
    return QStringLiteral("دانلود صوت %1 کامل نشده است").arg(scopeName(*m_unfinished));
}

void DownloadAheadController::refreshEstimate()
{
    // The reciter may have been changed in the settings since the last estimate, and no signal
    // tells this object.
    const QString name = reciterNameOf(audio::currentSettings().qari);
    if (name != m_reciterName) {
        m_reciterName = name;
        Q_EMIT choiceChanged();
    }
    // An answer for earlier choices is dropped when it comes.
    const std::uint64_t generation = ++m_generation;
    // The old answer is cleared and announced before the coroutine starts, so that figures for
    // other choices are not shown and canStart() turns false. Doing it afterwards could wipe an
    // answer that came without suspending.
    m_estimating = true;
    m_estimate.reset();
    m_noSource = false;
    m_estimateFailed = false;
    Q_EMIT estimateChanged();
    runDetached(estimateChoices(generation), "estimating a download ahead");
}

QCoro::Task<> DownloadAheadController::estimateChoices(std::uint64_t generation)
{
    // The object may be destroyed during the wait, so no member may be touched after it until this
    // pointer has been checked.
    const QPointer<DownloadAheadController> self(this);
    std::optional<audio::AheadPlan> plan;
    bool noSource = false;
    bool failed = false;
    try {
        // request() is evaluated before the wait, so the plan belongs to the choices of this
        // generation.
        plan = co_await m_job.estimate(request());
    } catch (const NoAudioSourceError &) {
        noSource = true;
    } catch (const std::exception &e) {
        qCWarning(lcAudio, "cannot estimate the download ahead: %s", e.what());
        failed = true;
    }
    // The pointer has to be tested first, since m_generation is a member. If the choices change
    // during the wait, generation 5 finds 6 here and leaves the flags to the newer run.
    if (!self || generation != m_generation)
        co_return;
    if (plan) {
        // What the dialog now shows, for whoever drives it without seeing it.
        qCDebug(lcAudio, "download ahead estimate (juz %d, audio %d): %d of %d files present",
                request().juz, m_audio, plan->present, plan->total);
        // The dialog needs only the counts and sizes. clear() alone would keep the list's memory
        // allocated.
        plan->missing.clear();
        plan->missing.shrink_to_fit();
    }
    m_estimate = std::move(plan);
    m_noSource = noSource;
    m_estimateFailed = failed;
    m_estimating = false;
    Q_EMIT estimateChanged();
}

bool DownloadAheadController::start()
{
    // The job can still refuse after canStart() agreed; the earlier result and the offer to resume
    // then stay as they were.
    if (!canStart() || !m_job.start(request()))
        return false;
    m_resultText.clear();
    m_unfinished.reset();
    Q_EMIT statusChanged();
    Q_EMIT estimateChanged(); // canStart
    return true;
}

void DownloadAheadController::cancel()
{
    // Only passes the request on; the result text is set when the job emits finished.
    m_job.cancel();
}

void DownloadAheadController::dismissResult()
{
    if (m_resultText.isEmpty() && !m_unfinished)
        return;
    m_resultText.clear();
    m_unfinished.reset();
    // Clearing the member is not enough: the constructor reads the stored request and would offer
    // it again at the next start.
    audio::forgetUnfinished();
    Q_EMIT statusChanged();
}

void DownloadAheadController::onFinished()
{
    // Built before the signals go out, so that views reading resultText on statusChanged find the
    // new outcome.
    m_resultText = resultMessage(m_job.status());
    m_unfinished.reset();
    showSnackBar(m_resultText);
    Q_EMIT statusChanged();
    // The files on disk changed: what the dialog shows is stale.
    refreshEstimate();
}
