#pragma once

#include "ui/bookmark/bloc/bookmark_bloc.h"
#include "ui/common/aye_list_controller.h"

#include <memory>

class BookmarkManager;
class IQuranRepository;

// The bookmarks screen's side in C++: owns its logic object and shows its states; an empty
// store is a ready, empty list.
class BookmarkController : public AyeListController {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BookmarkController(QObject *parent = nullptr);
    // Tests pass their own store and repository.
    BookmarkController(BookmarkManager &bookmarkManager, IQuranRepository &repository,
                       QObject *parent = nullptr);
    ~BookmarkController() override;

    // Lists the store as it is now.
    Q_INVOKABLE void start() override;
    // The row's remove button, or the row swiped away.
    Q_INVOKABLE void remove(int row);

protected:
    void sendClick(SourehItemPtr item) override;

private:
    void onState(const BookmarkState &state);

    std::shared_ptr<BookmarkBloc> m_bloc;
};
