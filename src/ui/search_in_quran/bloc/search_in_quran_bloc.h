#pragma once

#include "bloc/bloc.h"
#include "common/exception.h"
#include "data/model/aye_rank.h"
#include "data/model/soureh_item.h"
#include "ui/common/bloc/open_clicked_soureh.h"

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

class IQuranRepository;

// The field a search looks in: the ayah's search text or its translation.
enum class SearchMode { quran, tarjome };

struct SearchInQuranStarted {
    bool operator==(const SearchInQuranStarted &) const = default;
};
// searchText is the field's text trimmed at both ends.
struct SearchInQuranSubmit {
    QString searchText;
    bool operator==(const SearchInQuranSubmit &) const = default;
};
struct SearchInTarjomeSubmit {
    QString searchText;
    bool operator==(const SearchInTarjomeSubmit &) const = default;
};
struct OnSourehItemClick {
    SourehItemPtr item;
    bool operator==(const OnSourehItemClick &) const = default;
};
using SearchInQuranEvent = std::variant<SearchInQuranStarted, SearchInQuranSubmit,
                                        SearchInTarjomeSubmit, OnSourehItemClick>;

struct SearchInQuranLoading {
    bool operator==(const SearchInQuranLoading &) const = default;
};
struct SearchInQuranSuccess {
    std::vector<SourehItemPtr> items;
    bool operator==(const SearchInQuranSuccess &) const = default;
};
struct SearchInQuranError {
    AppExceptionPtr exception;
    bool operator==(const SearchInQuranError &) const = default;
};
using SearchInQuranState =
    std::variant<SearchInQuranLoading, SearchInQuranSuccess, SearchInQuranError, OpenClickedSoureh,
                 ErrorInOpeningSoureh>;

// The search screen's logic: every ayah, or the ayahs whose search text (or translation)
// holds the submitted text, both folded alike (utils/letter_folding.h): those holding the whole
// phrase first, then those holding each of its words in any order, each in stored order. Every
// request reads all ayahs from the database again. Requests overlap, but only the latest
// load or search emits its result: an older, slower one never replaces a newer one's list.
class SearchInQuranBloc : public Bloc<SearchInQuranEvent, SearchInQuranState> {
public:
    explicit SearchInQuranBloc(IQuranRepository &repository);

    static inline const QString loadError = QStringLiteral("خطایی رخ داده است");
    static inline const QString quranSearchError = QStringLiteral("خطا در جستجو در متن قرآن");
    static inline const QString tarjomeSearchError = QStringLiteral("خطا در جستجو در متن ترجمه");

protected:
    QCoro::Task<> onEvent(SearchInQuranEvent event, Emitter emit) override;

private:
    QCoro::Task<> load(const QString *searchText, SearchMode mode, Emitter emit);

    IQuranRepository &m_repository;
    std::uint64_t m_latestRequest = 0;
};

// How a search for searchText ranks an ayah by its field (IQuranRepository::findAyahs): 0 when
// the field, folded, holds the whole phrase, 1 when it holds every word in any order, -1 when
// not; 0 for every ayah when searchText folds to nothing.
AyeRank searchRank(const QString &searchText);

// The heading above a search's results: how many ayahs were found, or, when none, a hint to
// check the spelling.
QString searchResultHeading(std::size_t count);
