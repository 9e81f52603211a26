#pragma once

#include "common/overloaded.h"
#include "ui/common/bloc/open_clicked_soureh.h"
#include "ui/common/bloc/saved_aye_bloc.h"
#include "ui/common/screen_controller.h"
#include "ui/models/aye_list_model.h"
#include "ui/models/record_refs.h"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

// What the screens that list ayahs and open the reader at one of them (search, bookmarks,
// recents) share on the C++ side: the list, and the click that opens the reader. A click is
// ignored while an earlier click's surah is still being read, so a double click opens one
// reader.
class AyeListController : public ScreenController {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(AyeListModel *model READ model CONSTANT)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
public:
    explicit AyeListController(QObject *parent = nullptr);

    AyeListModel *model() { return &m_model; }
    bool opening() const { return m_opening; }

    // The row was clicked (or Enter on it): opens the reader at its ayah once its surah is read.
    Q_INVOKABLE void open(int row);

Q_SIGNALS:
    void openingChanged();
    // Open the reader on this surah at this ayah.
    void openSoureh(SourehRef soureh, int ayeNumber);

protected:
    // Sends the logic object its click event for the item.
    virtual void sendClick(SourehItemPtr item) = 0;

    void showList(std::vector<SourehItemPtr> items);
    // The one-off states of every logic object behind such a list.
    void opened(const OpenClickedSoureh &state);
    void openFailed(const ErrorInOpeningSoureh &state);

    // The states of a saved-ayah list (bookmarks, recents): an empty store is a ready,
    // empty list.
    template <class Kind>
    void showSavedAyeState(const SavedAyeState<Kind> &state)
    {
        std::visit(overloaded{
                       [this](const SavedAyeLoading<Kind> &) { setStatus(ScreenStatus::Loading); },
                       [this](const SavedAyeSuccess<Kind> &success) { showList(success.items); },
                       [this](const SavedAyeEmpty<Kind> &) { showList({}); },
                       [this](const SavedAyeError<Kind> &error) { showError(error.exception); },
                       [this](const OpenClickedSoureh &open) { opened(open); },
                       [this](const ErrorInOpeningSoureh &failed) { openFailed(failed); },
                   },
                   state);
    }

private:
    void setOpening(bool opening);

    AyeListModel m_model;
    bool m_opening = false;
};

// The logic object of a saved-ayah list and the events every such list sends it; the
// bookmarks' and the recents' controllers hold one each.
template <class Kind>
class SavedAyeLogic {
public:
    SavedAyeLogic(std::shared_ptr<SavedAyeBloc<Kind>> bloc,
                  std::function<void(const SavedAyeState<Kind> &)> listener)
        : m_bloc(std::move(bloc), std::move(listener))
    {
    }

    void load() { m_bloc->add(SavedAyeStarted<Kind>{}); }
    void click(SourehItemPtr item) { m_bloc->add(SavedAyeItemClick<Kind>{std::move(item)}); }
    void change(typename Kind::Change change) { m_bloc->add(std::move(change)); }

private:
    OwnedBloc<SavedAyeBloc<Kind>> m_bloc;
};
