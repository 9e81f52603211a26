#include "ui/bookmark/bookmark_controller.h"

#include "data/bookmark_manager.h"
#include "data/repository/quran_repository.h"

BookmarkController::BookmarkController(QObject *parent)
    : BookmarkController(bookmarkManager(), quranRepository(), parent)
{
}

BookmarkController::BookmarkController(BookmarkManager &bookmarkManager,
                                       IQuranRepository &repository, QObject *parent)
    : AyeListController(parent), m_bloc(std::make_shared<BookmarkBloc>(bookmarkManager, repository))
{
    m_bloc->subscribe([this](const BookmarkState &state) { onState(state); });
}

BookmarkController::~BookmarkController()
{
    m_bloc->close();
}

void BookmarkController::start()
{
    m_bloc->add(BookmarkStarted{});
}

void BookmarkController::remove(int row)
{
    if (SourehItemPtr item = model()->itemAt(row))
        m_bloc->add(BookmarkDelete{std::move(item)});
}

void BookmarkController::sendClick(SourehItemPtr item)
{
    m_bloc->add(OnBookmarkItemClick{std::move(item)});
}

void BookmarkController::onState(const BookmarkState &state)
{
    if (handleOpenStates(state))
        return;
    if (std::holds_alternative<BookmarkLoading>(state))
        setStatus(ScreenStatus::Loading);
    else if (const auto *success = std::get_if<BookmarkSuccess>(&state))
        showList(success->items);
    else if (std::holds_alternative<BookmarkEmpty>(state))
        showList({});
    else if (const auto *error = std::get_if<BookmarkError>(&state))
        showError(error->exception);
}
