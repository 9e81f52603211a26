#pragma once

#include "ui/bookmark/bloc/bookmark_bloc.h"
#include "ui/common/aye_list_controller.h"

class IQuranRepository;

// The bookmarks screen's side in C++.
class BookmarkController : public AyeListController {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BookmarkController(QObject *parent = nullptr);
    // Tests pass their own store and repository.
    BookmarkController(BookmarkManager &bookmarkManager, IQuranRepository &repository,
                       QObject *parent = nullptr);

    // The row's remove button, or the row swiped away.
    Q_INVOKABLE void remove(int row);

protected:
    void load() override { m_logic.load(); }
    void sendClick(SourehItemPtr item) override { m_logic.click(std::move(item)); }

private:
    SavedAyeLogic<BookmarkKind> m_logic;
};
