/*
 * Ties the shared saved-ayah logic to the bookmark store; a removal without an item throws
 * DataError before the store is touched.
 */
#include "ui/bookmark/bloc/bookmark_bloc.h"

#include "common/exception.h"
#include "data/bookmark_manager.h"

QList<SourehItemPtr> BookmarkKind::read(const BookmarkManager &store)
{
    return store.bookmarks();
}

QCoro::Task<> BookmarkKind::apply(BookmarkManager &store, BookmarkDelete removal)
{
    if (!removal.item)
        throw DataError("no bookmark to remove");
    co_await store.unBookmark(std::move(removal.item));
}
