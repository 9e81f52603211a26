/*
 * Connects the bookmarks list to its bloc: states arrive through the listener and go to
 * showSavedAyeState(), while removals leave as BookmarkDelete events.
 */
#include "ui/bookmark/bookmark_controller.h"

#include "data/bookmark_manager.h"
#include "data/repository/quran_repository.h"

BookmarkController::BookmarkController(QObject *parent)
    : BookmarkController(bookmarkManager(), quranRepository(), parent)
{
}

BookmarkController::BookmarkController(BookmarkManager &bookmarkManager,
                                       IQuranRepository &repository, QObject *parent)
    : AyeListController(parent),
      m_logic(std::make_shared<BookmarkBloc>(bookmarkManager, repository),
              [this](const BookmarkState &state) { showSavedAyeState(state); })
{
}

void BookmarkController::remove(int row)
{
    // A row for which the model gives no item sends no event.
    if (SourehItemPtr item = model()->itemAt(row))
        m_logic.change(BookmarkDelete{std::move(item)});
}
