/*
 * Fits the bookmark store into the shared saved-ayah templates. BookmarkKind holds no state of its
 * own: it names the store and change types, says how to read and change the store, and supplies
 * the error texts. The aliases at the end are those templates instantiated with it.
 */
#pragma once

#include "data/model/soureh_item.h"
#include "ui/common/bloc/saved_aye_bloc.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class BookmarkManager;

struct BookmarkDelete {
    // May be null, in which case apply() throws instead of removing.
    SourehItemPtr item;
    bool operator==(const BookmarkDelete &) const = default;
};

// The bookmarks screen's logic: lists the bookmark store in Quran order, removes from it,
// and finds the surah of a clicked bookmark.
struct BookmarkKind {
    using Store = BookmarkManager;
    using Change = BookmarkDelete;
    static QList<SourehItemPtr> read(const BookmarkManager &store);
    static QCoro::Task<> apply(BookmarkManager &store, BookmarkDelete removal);
    static inline const QString loadError = QStringLiteral("خطا در بارگیری نشان شده ها");
    static inline const QString changeError = QStringLiteral("خطا در حدف از نشان شده ها");
};

using BookmarkStarted = SavedAyeStarted<BookmarkKind>;
using OnBookmarkItemClick = SavedAyeItemClick<BookmarkKind>;
using BookmarkEvent = SavedAyeEvent<BookmarkKind>;
using BookmarkLoading = SavedAyeLoading<BookmarkKind>;
using BookmarkSuccess = SavedAyeSuccess<BookmarkKind>;
using BookmarkEmpty = SavedAyeEmpty<BookmarkKind>;
using BookmarkError = SavedAyeError<BookmarkKind>;
using BookmarkState = SavedAyeState<BookmarkKind>;
using BookmarkBloc = SavedAyeBloc<BookmarkKind>;
