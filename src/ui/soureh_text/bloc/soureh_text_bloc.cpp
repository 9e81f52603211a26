#include "ui/soureh_text/bloc/soureh_text_bloc.h"

#include "common/overloaded.h"
#include "data/api/api_service.h"
#include "data/repository/i_quran_repository.h"

#include <cmath>

namespace {

// The message of an audio failure: the connection kinds, other download failures, and
// everything else (a file missing after a download, an empty path, the file system).
QString soundMessage(std::exception_ptr error, const QString &connectionMessage)
{
    try {
        std::rethrow_exception(error);
    } catch (const DownloadError &e) {
        if (e.kind() == DownloadError::Kind::ConnectionError
            || e.kind() == DownloadError::Kind::ConnectionTimeout)
            return connectionMessage;
        return SourehTextBloc::downloadError;
    } catch (...) {
        return SourehTextBloc::unknownSoundError;
    }
}

} // namespace

SourehTextBloc::SourehTextBloc(IQuranRepository &repository)
    : Bloc(SourehTextLoading{}), m_repository(repository)
{
}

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
    co_await handler;
}

QCoro::Task<> SourehTextBloc::load(SourehPtr soureh, Emitter emit)
{
    emit(SourehTextLoading{});
    try {
        if (!soureh)
            throw DataError("no surah to load");
        // Awaited into a variable first: g++ 12 mishandles co_await inside an initializer.
        std::vector<SourehItemPtr> items = co_await m_repository.getSourehItems(soureh);
        emit(SourehTextSuccess{std::move(items)});
    } catch (...) {
        emit(SourehTextError{makeAppException(loadError)});
    }
}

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
        if (start.empty())
            throw IndexError("no first ayah");
        const auto &[ayeNumber, soureh] = *start.begin();
        if (page)
            emit(SourehPageChanged{soureh, ayeNumber});
        else
            emit(SourehJuzChanged{soureh, ayeNumber});
    } catch (...) {
        emit(SourehTextError{makeAppException(page ? pageError : juzError)});
    }
}

QCoro::Task<> SourehTextBloc::play(PlaySound event, Emitter emit)
{
    emit(DownloadingSound{-1});
    std::exception_ptr failure;
    try {
        const audio::ProgressCallback progress = [emit](std::int64_t received, std::int64_t total) {
            const std::int64_t percent = percentOf(received, total);
            if (percent >= 0)
                emit(DownloadingSound{percent});
        };
        const QString path = co_await m_repository.getPlayingSource(
            event.isTranslation, progress, event.soureh, event.item, false);
        if (path.isEmpty())
            throw DataError("Unknown error in playing sound");
        emit(PlayDownloadedSound{path, event.request});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        emit(SourehSoundError{makeAppException(soundMessage(failure, playConnectionError)),
                              SoundOperation::Play, event.request});
}

QCoro::Task<> SourehTextBloc::downloadAll(DownloadAllAudios event, Emitter emit)
{
    emit(SourehSoundSuccessAlert{downloadAllStarted, false});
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
            const QString path = co_await m_repository.getPlayingSource(
                event.isTranslation, progress, event.soureh, item, true);
            if (path.isEmpty())
                throw DataError("Unknown error in playing sound");
            emit(DownloadingSound{-1});
        }
        emit(SourehSoundSuccessAlert{downloadAllFinished, true});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        emit(SourehSoundError{makeAppException(soundMessage(failure, downloadAllConnectionError)),
                              SoundOperation::DownloadAll, 0});
}
