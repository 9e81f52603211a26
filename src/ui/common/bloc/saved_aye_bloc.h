#pragma once

#include "bloc/bloc.h"
#include "common/exception.h"
#include "common/overloaded.h"
#include "data/model/soureh_item.h"
#include "data/repository/i_quran_repository.h"
#include "ui/common/bloc/open_clicked_soureh.h"

#include <QList>

#include <optional>
#include <variant>
#include <vector>

// The logic of a screen that lists a store of saved ayahs (bookmarks, recents): list the
// store, change it and list it again, and find the surah of a clicked row. `Kind` names the
// store and its one change, and gives every event and state a type of its own, so a
// bookmarks state never passes for a recents state:
//   using Store = ...;                  // the store
//   struct Change;                      // the one event that changes it
//   static QList<SourehItemPtr> read(const Store &);
//   static QCoro::Task<> apply(Store &, Change);
//   static const QString loadError, changeError;

template <class Kind>
struct SavedAyeStarted {
    bool operator==(const SavedAyeStarted &) const = default;
};
template <class Kind>
struct SavedAyeItemClick {
    SourehItemPtr item;
    bool operator==(const SavedAyeItemClick &) const = default;
};
template <class Kind>
using SavedAyeEvent =
    std::variant<SavedAyeStarted<Kind>, typename Kind::Change, SavedAyeItemClick<Kind>>;

template <class Kind>
struct SavedAyeLoading {
    bool operator==(const SavedAyeLoading &) const = default;
};
// At least one saved ayah, in the store's order.
template <class Kind>
struct SavedAyeSuccess {
    std::vector<SourehItemPtr> items;
    bool operator==(const SavedAyeSuccess &) const = default;
};
template <class Kind>
struct SavedAyeEmpty {
    bool operator==(const SavedAyeEmpty &) const = default;
};
template <class Kind>
struct SavedAyeError {
    AppExceptionPtr exception;
    bool operator==(const SavedAyeError &) const = default;
};
template <class Kind>
using SavedAyeState =
    std::variant<SavedAyeLoading<Kind>, SavedAyeSuccess<Kind>, SavedAyeEmpty<Kind>,
                 SavedAyeError<Kind>, OpenClickedSoureh, ErrorInOpeningSoureh>;

// Handlers overlap: two quick changes are both carried out, and each lists the store as it
// is once its change has been written.
template <class Kind>
class SavedAyeBloc : public Bloc<SavedAyeEvent<Kind>, SavedAyeState<Kind>> {
    using Base = Bloc<SavedAyeEvent<Kind>, SavedAyeState<Kind>>;

public:
    using Store = typename Kind::Store;
    using Change = typename Kind::Change;
    using Emitter = typename Base::Emitter;

    SavedAyeBloc(Store &store, IQuranRepository &quranRepository)
        : Base(SavedAyeLoading<Kind>{}), m_store(store), m_quranRepository(quranRepository)
    {
    }

protected:
    QCoro::Task<> onEvent(SavedAyeEvent<Kind> event, Emitter emit) override
    {
        // The handlers are coroutines of their own, given copies: nothing here is borrowed
        // by a suspended frame.
        QCoro::Task<> handler = std::visit(
            overloaded{
                [&](SavedAyeStarted<Kind> &) { return list(std::nullopt, emit); },
                [&](Change &change) { return list(std::move(change), emit); },
                [&](SavedAyeItemClick<Kind> &click) {
                    return openClickedSoureh(m_quranRepository, std::move(click.item), emit);
                },
            },
            event);
        co_await handler;
    }

private:
    QCoro::Task<> list(std::optional<Change> change, Emitter emit)
    {
        const bool changing = change.has_value();
        emit(SavedAyeLoading<Kind>{});
        try {
            if (changing)
                co_await Kind::apply(m_store, std::move(*change));
            emit(listed());
        } catch (...) {
            emit(SavedAyeError<Kind>{
                makeAppException(changing ? Kind::changeError : Kind::loadError)});
        }
    }

    SavedAyeState<Kind> listed() const
    {
        const QList<SourehItemPtr> items = Kind::read(m_store);
        if (items.isEmpty())
            return SavedAyeEmpty<Kind>{};
        return SavedAyeSuccess<Kind>{std::vector<SourehItemPtr>(items.begin(), items.end())};
    }

    Store &m_store;
    IQuranRepository &m_quranRepository;
};
