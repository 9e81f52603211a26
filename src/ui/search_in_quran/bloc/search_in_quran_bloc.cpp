#include "ui/search_in_quran/bloc/search_in_quran_bloc.h"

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
    if (auto *e = std::get_if<SearchInQuranSubmit>(&event))
        co_await load(&e->searchText, SearchMode::quran, emit);
    else if (auto *e = std::get_if<SearchInTarjomeSubmit>(&event))
        co_await load(&e->searchText, SearchMode::tarjome, emit);
    else if (std::holds_alternative<SearchInQuranStarted>(event))
        co_await load(nullptr, SearchMode::quran, emit);
    else if (auto *e = std::get_if<OnSourehItemClick>(&event))
        co_await openClickedSoureh(m_repository, e->item, emit);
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
