/*
 * Answers requests for the surah list, whole or filtered by a search text. onEvent numbers each
 * request, emits the loading state, waits for the repository and then emits a list or an error,
 * unless a newer request has come meanwhile. filterSourehList does the matching on its own: by
 * number when the text is one, else by folded name.
 */
#include "ui/soureh_list/bloc/soureh_list_bloc.h"

#include "common/overloaded.h"
#include "data/model/soureh_names.h"
#include "data/repository/i_quran_repository.h"
#include "utils/highlight.h"

#include <algorithm>
#include <optional>

SourehListBloc::SourehListBloc(IQuranRepository &repository)
    : Bloc(SourehListLoading{}), m_repository(repository)
{
}

namespace {

// The number `text` spells with nothing else but white space around it, or -1. Large numbers
// stop growing past every surah number, so a pasted run of digits cannot overflow.
int numberIn(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return -1;
    int number = 0;
    for (const QChar c : trimmed) {
        if (!c.isDigit())
            return -1;
        // "12345" goes 1, 12, 123, 1000, 1000. The cap applies after each digit, so the product
        // stays near 10000 at most.
        number = std::min(number * 10 + c.digitValue(), 1000);
    }
    return number;
}

const QStringList &foldedNames()
{
    // Folded once, on first use, because the built-in names do not change between searches.
    static const QStringList folded = [] {
        QStringList names;
        for (const QString &name : sourehNamesList())
            names << highlight::fold(name);
        return names;
    }();
    return folded;
}

const SourehPtr &at(const std::vector<SourehPtr> &all, qsizetype i)
{
    // A negative i would turn into a huge unsigned value and fail this check too.
    if (std::size_t(i) >= all.size())
        throw DataError("the surah list has no surah " + std::to_string(i + 1));
    return all[std::size_t(i)];
}

} // namespace

std::vector<SourehPtr> filterSourehList(const std::vector<SourehPtr> &all,
                                        const QString &searchText)
{
    if (searchText.trimmed().isEmpty())
        return all;
    const QStringList &names = foldedNames();
    if (const int number = numberIn(searchText); number >= 0) {
        // A number outside the list finds nothing; it is not tried as a name. "0" therefore gives
        // an empty list.
        if (number < 1 || number > names.size())
            return {};
        return {at(all, number - 1)};
    }
    const QString needle = highlight::fold(searchText);
    std::vector<SourehPtr> result;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The else keeps a surah that matches by both names from being listed twice. Only a match
        // by the built-in name can reach past the end of a short list and throw.
        if (names.at(i).contains(needle))
            result.push_back(at(all, i));
        else if (std::size_t(i) < all.size() && all[std::size_t(i)]
                 && highlight::fold(all[std::size_t(i)]->name).contains(needle))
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
    // Taken before the first suspension, so numbers follow the order of arrival. If request 1 ends
    // after request 2 has begun, 1 no longer equals 2 and its result is dropped.
    const std::uint64_t request = ++m_latestRequest;
    emit(SourehListLoading{});
    try {
        std::vector<SourehPtr> list = co_await m_repository.getSourehList();
        if (searchText)
            list = filterSourehList(list, *searchText);
        if (request == m_latestRequest)
            emit(SourehListSuccess{std::move(list), searchText.value_or(QString())});
    } catch (...) {
        // An outdated request's failure is dropped too, or it would replace the newer list with an
        // error.
        if (request == m_latestRequest)
            emit(SourehListError{makeAppException(searchText ? searchError : loadError)});
    }
}
