#include "ui/bookmark/bloc/bookmark_bloc.h"

#include "data/bookmark_manager.h"
#include "data/repository/i_quran_repository.h"

BookmarkBloc::BookmarkBloc(BookmarkManager &bookmarkManager, IQuranRepository &quranRepository)
    : Bloc(BookmarkLoading{}), m_bookmarkManager(bookmarkManager),
      m_quranRepository(quranRepository)
{
}

BookmarkState BookmarkBloc::listed() const
{
    const QList<SourehItemPtr> bookmarks = m_bookmarkManager.bookmarks();
    if (bookmarks.isEmpty())
        return BookmarkEmpty{};
    return BookmarkSuccess{std::vector<SourehItemPtr>(bookmarks.begin(), bookmarks.end())};
}

QCoro::Task<> BookmarkBloc::onEvent(BookmarkEvent event, Emitter emit)
{
    if (auto *click = std::get_if<OnBookmarkItemClick>(&event)) {
        co_await openClickedSoureh(m_quranRepository, click->item, emit);
        co_return;
    }
    const auto *removal = std::get_if<BookmarkDelete>(&event);
    emit(BookmarkLoading{});
    try {
        if (removal) {
            if (!removal->item)
                throw DataError("no bookmark to remove");
            co_await m_bookmarkManager.unBookmark(removal->item);
        }
        emit(listed());
    } catch (...) {
        emit(BookmarkError{makeAppException(removal ? deleteError : loadError)});
    }
}
