#pragma once

#include "bloc/bloc.h"
#include "common/exception.h"
#include "data/model/soureh_item.h"
#include "ui/common/bloc/open_clicked_soureh.h"

#include <QString>

#include <variant>
#include <vector>

class BookmarkManager;
class IQuranRepository;

struct BookmarkStarted {
    bool operator==(const BookmarkStarted &) const = default;
};
struct BookmarkDelete {
    SourehItemPtr item;
    bool operator==(const BookmarkDelete &) const = default;
};
struct OnBookmarkItemClick {
    SourehItemPtr item;
    bool operator==(const OnBookmarkItemClick &) const = default;
};
using BookmarkEvent = std::variant<BookmarkStarted, BookmarkDelete, OnBookmarkItemClick>;

struct BookmarkLoading {
    bool operator==(const BookmarkLoading &) const = default;
};
// At least one bookmark, in Quran order.
struct BookmarkSuccess {
    std::vector<SourehItemPtr> items;
    bool operator==(const BookmarkSuccess &) const = default;
};
struct BookmarkEmpty {
    bool operator==(const BookmarkEmpty &) const = default;
};
struct BookmarkError {
    AppExceptionPtr exception;
    bool operator==(const BookmarkError &) const = default;
};
using BookmarkState = std::variant<BookmarkLoading, BookmarkSuccess, BookmarkEmpty, BookmarkError,
                                   OpenClickedSoureh, ErrorInOpeningSoureh>;

// The bookmarks screen's logic: lists the bookmark store, removes from it, and finds the
// surah of a clicked bookmark. Handlers overlap: two quick removals are both carried out,
// and each lists the store as it is when its removal has been written.
class BookmarkBloc : public Bloc<BookmarkEvent, BookmarkState> {
public:
    BookmarkBloc(BookmarkManager &bookmarkManager, IQuranRepository &quranRepository);

    static inline const QString loadError = QStringLiteral("خطا در بارگیری نشان شده ها");
    static inline const QString deleteError = QStringLiteral("خطا در حدف از نشان شده ها");

protected:
    QCoro::Task<> onEvent(BookmarkEvent event, Emitter emit) override;

private:
    BookmarkState listed() const;

    BookmarkManager &m_bookmarkManager;
    IQuranRepository &m_quranRepository;
};
