#include "ui/search_in_quran/bloc/search_in_quran_bloc.h"

#include "common/overloaded.h"
#include "data/repository/i_quran_repository.h"
#include "utils/arabic_number.h"
#include "utils/highlight.h"
#include "utils/letter_folding.h"

SearchInQuranBloc::SearchInQuranBloc(IQuranRepository &repository)
    : Bloc(SearchInQuranLoading{}), m_repository(repository)
{
}

AyeRank searchRank(const QString &searchText)
{
    return [query = highlight::parseQuery(searchText)](QStringView text) {
        if (query.isEmpty())
            return 0;
        // The stored search text is folded already, but a copy made by an older version of
        // the program is never replaced: folding it again costs little and finds the same.
        const std::u16string folded = folding::fold(std::u16string_view(
            reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
        switch (highlight::match(query, QStringView(folded))) {
        case highlight::Match::phrase:
            return 0;
        case highlight::Match::words:
            return 1;
        case highlight::Match::none:
            break;
        }
        return -1;
    };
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

namespace {

// Every ayah, or (a search) the ayahs found: those are ranked on the database's thread as they
// are read, so that only they are built and handed over. A plain function: GCC 12 destroys an
// owning temporary of a co_await expression (here the rank) twice.
QCoro::Task<std::vector<SourehItemPtr>> readAyahs(IQuranRepository &repository,
                                                  const QString *searchText, SearchMode mode)
{
    if (!searchText)
        return repository.getAyeAll();
    return repository.findAyahs(mode == SearchMode::quran ? AyeField::search
                                                          : AyeField::translation,
                                searchRank(*searchText));
}

} // namespace

// searchText null: the first load, which keeps every ayah.
QCoro::Task<> SearchInQuranBloc::load(const QString *searchText, SearchMode mode, Emitter emit)
{
    const std::uint64_t request = ++m_latestRequest;
    emit(SearchInQuranLoading{});
    try {
        std::vector<SourehItemPtr> items = co_await readAyahs(m_repository, searchText, mode);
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
