/*
 * Answers reader events with repository work and reports the outcome as states. onEvent picks one
 * coroutine for each event; the text handlers emit a loading state, await the repository, then
 * emit a result or an error state. The audio handlers also share three interest slots, each
 * standing for one kind of wait on a download. A newer request puts a fresh interest in its slot
 * and withdraws the old one, and onClose withdraws whatever the slots still hold. Audio failures
 * are logged and turned into a message by exception type, except in a prefetch, which emits
 * nothing.
 */
#include "ui/soureh_text/bloc/soureh_text_bloc.h"

#include "common/logging.h"
#include "common/overloaded.h"
#include "data/api/api_service.h"
#include "data/repository/i_quran_repository.h"

#include <cmath>

namespace {

// Hands the old interest back instead of withdrawing it, so the caller decides whether to let go
// before or after the new request has joined its download.
audio::InterestPtr replaceInterest(audio::InterestPtr &slot)
{
    audio::InterestPtr previous = std::move(slot);
    slot = std::make_shared<audio::DownloadInterest>();
    return previous;
}

// A slot is null until its first request, so null has to be accepted here.
void withdraw(const audio::InterestPtr &interest)
{
    if (interest)
        interest->withdraw();
}

// Rethrowing is the way to get at the type and text inside an exception_ptr; the catch-all covers
// exceptions that do not derive from std::exception.
void logFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCWarning(lcAudio, "the ayah's audio is not available: %s", e.what());
    } catch (...) {
        qCWarning(lcAudio, "the ayah's audio is not available");
    }
}

} // namespace

// Rethrows the stored exception so that the catch clauses can choose by type. Playback and
// download-all pass different connection texts; the other messages are common to both.
QString SourehTextBloc::soundMessage(std::exception_ptr error, const QString &connectionMessage)
{
    try {
        std::rethrow_exception(error);
    } catch (const DownloadError &e) {
        switch (e.kind()) {
        case DownloadError::Kind::ConnectionError:
        case DownloadError::Kind::ConnectionTimeout:
            return connectionMessage;
        case DownloadError::Kind::NotFound:
            return notFoundError;
        case DownloadError::Kind::ServerError:
            return serverError;
        case DownloadError::Kind::NotAudio:
            return notAudioError;
        case DownloadError::Kind::Cancelled:
        case DownloadError::Kind::Other:
            return downloadError;
        }
        // Reached only by a kind outside the cases above; without it such a value would leave the
        // function without a result.
        return downloadError;
    } catch (const NoAudioSourceError &) {
        return noSourceError;
    } catch (const AudioStorageError &) {
        return storageError;
    } catch (...) {
        return unknownSoundError;
    }
}

SourehTextBloc::SourehTextBloc(IQuranRepository &repository)
    : Bloc(SourehTextLoading{}), m_repository(repository)
{
}

// For example, 1 of 8 bytes is 12.5 and gives 13. Callers test for a negative result, which keeps
// an unknown total apart from a real 0 percent.
std::int64_t SourehTextBloc::percentOf(std::int64_t received, std::int64_t total)
{
    if (total <= 0)
        return -1;
    return std::llround(double(received) / double(total) * 100.0);
}

QCoro::Task<> SourehTextBloc::onEvent(SourehTextEvent event, Emitter emit)
{
    // Each handler is a coroutine given its own copies of what it needs.
    QCoro::Task<> handler = std::visit(
        overloaded{
            [&](SourehTextStarted &e) { return load(std::move(e.soureh), emit); },
            [&](SourehTextPreviousClick &e) { return neighbour(std::move(e.soureh), -1, emit); },
            [&](SourehTextNextClick &e) { return neighbour(std::move(e.soureh), +1, emit); },
            [&](const OnJuzChanged &e) { return jump(false, e.juz, emit); },
            [&](const OnPageChanged &e) { return jump(true, e.page, emit); },
            [&](PlaySound &e) { return play(std::move(e), emit); },
            [&](DownloadAllAudios &e) { return downloadAll(std::move(e), emit); },
        },
        event);
    // The handler's parameters are copies in its own frame, so it does not depend on the lambdas'
    // references once it suspends.
    co_await handler;
}

QCoro::Task<> SourehTextBloc::load(SourehPtr soureh, Emitter emit)
{
    emit(SourehTextLoading{});
    try {
        // Thrown inside the try, so a null surah ends in the same error state as a failed query.
        if (!soureh)
            throw DataError("no surah to load");
        // Awaited into a variable first: g++ 12 mishandles co_await inside an initializer.
        std::vector<SourehItemPtr> items = co_await m_repository.getSourehItems(soureh);
        emit(SourehTextSuccess{std::move(items)});
    } catch (...) {
        emit(SourehTextError{makeAppException(loadError)});
    }
}

// Looks up the surah by id plus step: from id 5, a step of -1 asks for id 4. The id is not checked
// against a range here. The answer carries only the surah, not its ayahs; those come from load.
QCoro::Task<> SourehTextBloc::neighbour(SourehPtr soureh, int step, Emitter emit)
{
    emit(SourehTextLoading{});
    try {
        if (!soureh)
            throw DataError("no surah to move from");
        SourehPtr next = co_await m_repository.getSourehById(soureh->id + step);
        emit(SourehTextChange{std::move(next)});
    } catch (...) {
        emit(SourehTextError{makeAppException(loadError)});
    }
}

QCoro::Task<> SourehTextBloc::jump(bool page, std::int64_t number, Emitter emit)
{
    emit(SourehTextLoading{});
    try {
        std::map<std::int64_t, SourehPtr> start;
        if (page)
            start = co_await m_repository.getPageData(number);
        else
            start = co_await m_repository.getJuzData(number);
        // Must come before begin() is dereferenced, which is undefined on an empty map.
        if (start.empty())
            throw IndexError("no first ayah");
        // The map is ordered by ayah number, so its first entry is the lowest: with keys 142 and
        // 143, the jump goes to 142.
        const auto &[ayeNumber, soureh] = *start.begin();
        if (page)
            emit(SourehPageChanged{soureh, ayeNumber});
        else
            emit(SourehJuzChanged{soureh, ayeNumber});
    } catch (...) {
        emit(SourehTextError{makeAppException(page ? pageError : juzError)});
    }
}

void SourehTextBloc::onClose()
{
    withdraw(m_playInterest);
    withdraw(m_prefetchInterest);
    withdraw(m_downloadAllInterest);
}

QCoro::Task<> SourehTextBloc::prefetch(PlaySound event)
{
    // The new prefetch joins its download before the previous one lets go, so a file that
    // both want is not aborted in between.
    const audio::InterestPtr previous = replaceInterest(m_prefetchInterest);
    // A QCoro task starts running when it is called, not when it is awaited. That is why the new
    // interest is already in use when the previous one is withdrawn below.
    auto fetching = m_repository.getPlayingSource(event.isTranslation, {}, event.soureh, event.item,
                                                  false, m_prefetchInterest);
    withdraw(previous);
    try {
        co_await std::move(fetching);
    } catch (const std::exception &e) {
        // A prefetch that fails or is aborted is only worth a debug line; a later play request
        // asks for the file again and reports its own failure.
        qCDebug(lcAudio, "prefetch ended without the file: %s", e.what());
    }
}

QCoro::Task<> SourehTextBloc::play(PlaySound event, Emitter emit)
{
    if (event.prefetch) {
        co_await prefetch(std::move(event));
        co_return;
    }
    emit(DownloadingSound{-1});
    std::exception_ptr failure;
    try {
        const audio::ProgressCallback progress = [emit](std::int64_t received, std::int64_t total) {
            const std::int64_t percent = percentOf(received, total);
            // With an unknown total nothing is emitted, so the -1 sent at the start stays in
            // force.
            if (percent >= 0)
                emit(DownloadingSound{percent});
        };
        // Only the latest request is played: the earlier request and the prefetch let go of
        // their downloads once this one has joined whatever it needs.
        const audio::InterestPtr previous = replaceInterest(m_playInterest);
        auto fetching = m_repository.getPlayingSource(event.isTranslation, progress, event.soureh,
                                                      event.item, false, m_playInterest);
        // If the overtaken request ends in an exception, its error still goes out, but under its
        // own request number.
        withdraw(previous);
        withdraw(m_prefetchInterest);
        const QString path = co_await std::move(fetching);
        // An empty path takes the failure route below, so PlayDownloadedSound always carries a
        // path.
        if (path.isEmpty())
            throw DataError("Unknown error in playing sound");
        emit(PlayDownloadedSound{path, event.request});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(failure);
        emit(SourehSoundError{makeAppException(soundMessage(failure, playConnectionError)),
                              SoundOperation::Play, event.request});
    }
}

QCoro::Task<> SourehTextBloc::downloadAll(DownloadAllAudios event, Emitter emit)
{
    emit(SourehSoundSuccessAlert{downloadAllStarted, false});
    // A second download-all lets go of the first at once, before asking for any file, unlike play
    // and prefetch.
    withdraw(replaceInterest(m_downloadAllInterest));
    // The loop keeps its own copy, since a later download-all replaces the member while this one
    // is suspended; reading the member would tie the remaining files to the wrong run.
    const audio::InterestPtr interest = m_downloadAllInterest;
    std::exception_ptr failure;
    try {
        const audio::ProgressCallback progress = [emit](std::int64_t received, std::int64_t total) {
            const std::int64_t percent = percentOf(received, total);
            if (percent >= 0)
                emit(DownloadingSound{percent});
        };
        for (const SourehItemPtr &item : event.items) {
            // A reader that was left starts no further download; the one in flight is kept.
            if (emit.isDone())
                co_return;
            // Files are fetched one after another, and the first failure leaves the loop: if the
            // third of ten fails, the other seven are not requested.
            const QString path = co_await m_repository.getPlayingSource(
                event.isTranslation, progress, event.soureh, item, true, interest);
            if (path.isEmpty())
                throw DataError("Unknown error in playing sound");
            emit(DownloadingSound{-1});
        }
        // An empty list gets here directly, so the finished notice follows the started one with no
        // download between.
        emit(SourehSoundSuccessAlert{downloadAllFinished, true});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(failure);
        emit(SourehSoundError{makeAppException(soundMessage(failure, downloadAllConnectionError)),
                              SoundOperation::DownloadAll, 0});
    }
}
