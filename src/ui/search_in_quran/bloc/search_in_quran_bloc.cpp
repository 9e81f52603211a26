#include "ui/search_in_quran/bloc/search_in_quran_bloc.h"

#include "common/overloaded.h"
#include "data/repository/i_quran_repository.h"

SearchInQuranBloc::SearchInQuranBloc(IQuranRepository &repository)
    : Bloc(SearchInQuranLoading{}), m_repository(repository)
{
}

std::vector<SourehItemPtr> searchAyahs(const std::vector<SourehItemPtr> &all,
                                       const QString &searchText, SearchMode mode)
{
    std::vector<SourehItemPtr> found;
    for (const SourehItemPtr &item : all) {
        const QString &field = mode == SearchMode::quran ? item->search : item->tr;
        if (field.contains(searchText, Qt::CaseSensitive))
            found.push_back(item);
    }
    return found;
}

QCoro::Task<> SearchInQuranBloc::onEvent(SearchInQuranEvent event, Emitter emit)
{
    // Each handler is a coroutine given its own copies; `event` outlives it in this frame.
    QCoro::Task<> handler = std::visit(
        overloaded{
            [&](const SearchInQuranStarted &) { return load(nullptr, SearchMode::quran, emit); },
            [&](const SearchInQuranSubmit &e) {
                return load(&e.searchText, SearchMode::quran, emit);
            },
            [&](const SearchInTarjomeSubmit &e) {
                return load(&e.searchText, SearchMode::tarjome, emit);
            },
            [&](OnSourehItemClick &e) {
                return openClickedSoureh(m_repository, std::move(e.item), emit);
            },
        },
        event);
    co_await handler;
}

// searchText null: the first load, which keeps every ayah.
QCoro::Task<> SearchInQuranBloc::load(const QString *searchText, SearchMode mode, Emitter emit)
{
    const std::uint64_t request = ++m_latestRequest;
    emit(SearchInQuranLoading{});
    try {
        std::vector<SourehItemPtr> items = co_await m_repository.getAyeAll();
        if (searchText)
            items = searchAyahs(items, *searchText, mode);
        if (request == m_latestRequest)
            emit(SearchInQuranSuccess{std::move(items)});
    } catch (...) {
        const QString message = !searchText                 ? loadError
                                : mode == SearchMode::quran ? quranSearchError
                                                            : tarjomeSearchError;
        if (request == m_latestRequest)
            emit(SearchInQuranError{makeAppException(message)});
    }
}
