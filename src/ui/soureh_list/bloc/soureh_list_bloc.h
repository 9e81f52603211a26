#pragma once

#include "bloc/bloc.h"
#include "common/exception.h"
#include "data/model/soureh.h"

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

class IQuranRepository;

struct SourehListStarted {
    bool operator==(const SourehListStarted &) const = default;
};
// searchText as typed: not trimmed, spaces take part in the match.
struct SourehListSearch {
    QString searchText;
    bool operator==(const SourehListSearch &) const = default;
};
using SourehListEvent = std::variant<SourehListStarted, SourehListSearch>;

struct SourehListLoading {
    bool operator==(const SourehListLoading &) const = default;
};
struct SourehListSuccess {
    std::vector<SourehPtr> sourehList;
    // The filter this list answers; empty for the whole list. Requests overlap, so the screen
    // learns from the answer itself which text it holds.
    QString searchText;
    bool operator==(const SourehListSuccess &) const = default;
};
struct SourehListError {
    AppExceptionPtr exception;
    bool operator==(const SourehListError &) const = default;
};
using SourehListState = std::variant<SourehListLoading, SourehListSuccess, SourehListError>;

// The surah list's logic: the whole list, or the surahs the search text finds (see
// filterSourehList). Every request reads the database again.
// Requests overlap, but only the latest one's result is emitted: an older, slower search
// never replaces the list of a newer one.
class SourehListBloc : public Bloc<SourehListEvent, SourehListState> {
public:
    explicit SourehListBloc(IQuranRepository &repository);

    static inline const QString loadError = QStringLiteral("خطا در بارگیری فهرست سوره ها");
    static inline const QString searchError = QStringLiteral("خطا در جستجوی سوره");

protected:
    QCoro::Task<> onEvent(SourehListEvent event, Emitter emit) override;

private:
    IQuranRepository &m_repository;
    std::uint64_t m_latestRequest = 0;
};

// The surahs of `all` (position i holds surah i + 1) that searchText finds, in surah order;
// all of them when searchText is blank. Text that is a number, in any script's digits and
// with white space around it, finds that surah alone. Otherwise both sides are folded as the
// ayah search folds them (Arabic and Persian letter forms alike, harakat dropped, white space
// runs as one space and none at the ends), and a surah matches when its built-in name or its
// name as the list shows it contains the text: the two differ for a few surahs, and a name
// copied from the list must find its surah. Throws DataError when the list is shorter than a
// position the search reaches.
std::vector<SourehPtr> filterSourehList(const std::vector<SourehPtr> &all,
                                        const QString &searchText);
