#pragma once

#include "ui/common/screen_status.h"
#include "ui/models/record_refs.h"
#include "ui/models/soureh_list_model.h"
#include "ui/soureh_list/bloc/soureh_list_bloc.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QTimer>

#include <memory>

class IQuranRepository;

// The surah list screen's side in C++: owns its logic object, shows its states as a status,
// a message and the list, and debounces the name filter (a search 500 ms after the last
// change of the field, with the field's text at that moment). Starts loading when the view
// that declares it is complete (or at start()).
class SourehListController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(ScreenStatus::Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY statusChanged)
    Q_PROPERTY(SourehListModel *model READ model CONSTANT)
    // The filter field's text; every change restarts the debounce.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    static constexpr int debounceMs = 500;

    explicit SourehListController(QObject *parent = nullptr);
    // Tests pass their own repository.
    SourehListController(IQuranRepository &repository, QObject *parent = nullptr);
    ~SourehListController() override;

    ScreenStatus::Status status() const { return m_status; }
    QString errorMessage() const { return m_errorMessage; }
    SourehListModel *model() { return &m_model; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool debouncePending() const { return m_debounce.isActive(); }

    void classBegin() override { }
    void componentComplete() override { start(); }

    // Loads the whole list (the first load, and the error view's retry).
    Q_INVOKABLE void start();
    // Enter in the field: searches the field's text at once. The pending debounce is left
    // running. When the list for this text has exactly one surah, it is opened.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void statusChanged();
    void searchTextChanged();
    // Open the reader on this surah.
    void openSoureh(SourehRef soureh);

private:
    void onState(const SourehListState &state);
    void search(bool openSingle);

    std::shared_ptr<SourehListBloc> m_bloc;
    SourehListModel m_model;
    ScreenStatus::Status m_status = ScreenStatus::Loading;
    QString m_errorMessage;
    QString m_searchText;
    QTimer m_debounce;
    bool m_started = false;
    // Text of the search whose result the list shows, and whether Enter asked to open a
    // single match when the pending result arrives.
    QString m_pendingText;
    QString m_listText;
    bool m_openSingle = false;
};
