#include "ui/soureh_list/bloc/soureh_list_bloc.h"

#include "common/overloaded.h"
#include "data/model/soureh_names.h"
#include "data/repository/i_quran_repository.h"

#include <optional>

SourehListBloc::SourehListBloc(IQuranRepository &repository)
    : Bloc(SourehListLoading{}), m_repository(repository)
{
}

std::vector<SourehPtr> filterSourehList(const std::vector<SourehPtr> &all,
                                        const QString &searchText)
{
    if (searchText.trimmed().isEmpty())
        return all;
    const QStringList &names = sourehNamesList();
    std::vector<SourehPtr> result;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!names.at(i).contains(searchText, Qt::CaseSensitive))
            continue;
        if (std::size_t(i) >= all.size())
            throw DataError("the surah list has no surah " + std::to_string(i + 1));
        result.push_back(all[std::size_t(i)]);
    }
    return result;
}

QCoro::Task<> SourehListBloc::onEvent(SourehListEvent event, Emitter emit)
{
    // A search filters the list; a load keeps it whole.
    const std::optional<QString> searchText =
        std::visit(overloaded{
                       [](const SourehListStarted &) { return std::optional<QString>(); },
                       [](const SourehListSearch &search) {
                           return std::optional<QString>(search.searchText);
                       },
                   },
                   event);
    const std::uint64_t request = ++m_latestRequest;
    emit(SourehListLoading{});
    try {
        std::vector<SourehPtr> list = co_await m_repository.getSourehList();
        if (searchText)
            list = filterSourehList(list, *searchText);
        if (request == m_latestRequest)
            emit(SourehListSuccess{std::move(list)});
    } catch (...) {
        if (request == m_latestRequest)
            emit(SourehListError{makeAppException(searchText ? searchError : loadError)});
    }
}
