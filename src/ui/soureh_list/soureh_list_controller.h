#pragma once

#include "ui/common/screen_controller.h"
#include "ui/models/record_refs.h"
#include "ui/models/soureh_list_model.h"
#include "ui/soureh_list/bloc/soureh_list_bloc.h"

#include <QTimer>

#include <optional>

class IQuranRepository;

// The surah list screen's side in C++: owns its logic object, shows its states as a status,
// a message and the list, and debounces the name filter (a search 500 ms after the last
// change of the field, with the field's text at that moment).
class SourehListController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SourehListModel *model READ model CONSTANT)
    // The filter field's text; every change restarts the debounce.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    static constexpr int debounceMs = 500;

    explicit SourehListController(QObject *parent = nullptr);
    // Tests pass their own repository.
    SourehListController(IQuranRepository &repository, QObject *parent = nullptr);

    SourehListModel *model() { return &m_model; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool debouncePending() const { return m_debounce.isActive(); }

    // Enter in the field: searches the field's text at once. The pending debounce is left
    // running. When the list for this text has exactly one surah, it is opened, whether the
    // answer comes from this search or from the debounce's; a change of the text first
    // withdraws the request.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void searchTextChanged();
    // Open the reader on this surah at this ayah (0: at the top).
    void openSoureh(SourehRef soureh, int ayeNumber);

protected:
    // The whole list; the filter field keeps its text.
    void load() override;

private:
    void onState(const SourehListState &state);
    void search();
    void openSingleSoureh();

    OwnedBloc<SourehListBloc> m_bloc;
    SourehListModel m_model;
    QString m_searchText;
    QTimer m_debounce;
    // The text the shown list answers, and the text Enter asked to open a single match of.
    QString m_listText;
    std::optional<QString> m_openText;
};
