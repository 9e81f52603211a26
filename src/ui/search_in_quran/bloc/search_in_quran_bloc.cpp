/*
 * Runs the search screen's requests: onEvent() picks a handler by event type, and load() fetches
 * all ayahs, filters them in memory with searchAyahs() and emits the outcome. Requests may overlap
 * while the repository is awaited, so they share a counter that tells the newest from the rest.
 * Opening a clicked surah does not touch that counter, so it never cancels a search under way.
 */
#include "ui/search_in_quran/bloc/search_in_quran_bloc.h"

#include "common/overloaded.h"
#include "data/repository/i_quran_repository.h"
#include "utils/arabic_number.h"
#include "utils/highlight.h"

SearchInQuranBloc::SearchInQuranBloc(IQuranRepository &repository)
    : Bloc(SearchInQuranLoading{}), m_repository(repository)
{
}

std::vector<SourehItemPtr> searchAyahs(const std::vector<SourehItemPtr> &all,
                                       const QString &searchText, SearchMode mode)
{
    const highlight::Query query = highlight::parseQuery(searchText);
    if (query.isEmpty())
        return all;
    // Two groups give the ranking in one pass, without a sort. If five ayahs match as words,
    // phrase, none, phrase, words, the result is numbers 2, 4, 1, 5.
    std::vector<SourehItemPtr> phrase, words;
    for (const SourehItemPtr &item : all) {
        // The stored search text is folded already, but a copy made by an older version of
        // the program is never replaced: folding it again costs little and finds the same.
        const QString &field = mode == SearchMode::quran ? item->search : item->tr;
        // Each ayah falls into exactly one case, so a phrase match is not listed a second time
        // among the word matches.
        switch (highlight::match(query, highlight::fold(field))) {
        case highlight::Match::phrase:
            phrase.push_back(item);
            break;
        case highlight::Match::words:
            words.push_back(item);
            break;
        case highlight::Match::none:
            break;
        }
    }
    phrase.insert(phrase.end(), words.begin(), words.end());
    return phrase;
}

QString searchResultHeading(std::size_t count)
{
    if (count == 0)
        return QStringLiteral(
            "آیه‌ای پیدا نشد؛ املای واژه‌ها را بررسی کنید");
    return QStringLiteral("%1 آیه پیدا شد").arg(ArabicNumber::arabicNumber(std::int64_t(count)));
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
    // Numbers this request before the first suspension. If request 1 is still waiting when request
    // 2 starts, the counter reads 2, and request 1 later fails the comparison and emits nothing.
    const std::uint64_t request = ++m_latestRequest;
    // Needs no check against the counter, as this request is the newest at this point.
    emit(SearchInQuranLoading{});
    try {
        std::vector<SourehItemPtr> items = co_await m_repository.getAyeAll();
        // A null pointer skips the filter, while an empty text goes through searchAyahs(), which
        // then returns every ayah too.
        if (searchText)
            items = searchAyahs(items, *searchText, mode);
        if (request == m_latestRequest)
            emit(SearchInQuranSuccess{std::move(items)});
    } catch (...) {
        // The message depends on what was asked for: null text means the first load failed,
        // otherwise the mode tells which search did.
        const QString message = !searchText                 ? loadError
                                : mode == SearchMode::quran ? quranSearchError
                                                            : tarjomeSearchError;
        // An outdated failure is dropped like an outdated result, so it cannot cover a newer list
        // with an error.
        if (request == m_latestRequest)
            emit(SearchInQuranError{makeAppException(message)});
    }
}
