#include "ui/soureh_list/soureh_list_controller.h"

#include "common/overloaded.h"
#include "data/repository/quran_repository.h"

#include <utility>

SourehListController::SourehListController(QObject *parent)
    : SourehListController(quranRepository(), parent)
{
}

SourehListController::SourehListController(IQuranRepository &repository, QObject *parent)
    : ScreenController(parent), m_bloc(std::make_shared<SourehListBloc>(repository),
                                       [this](const SourehListState &state) { onState(state); })
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { search(false); });
}

void SourehListController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    m_debounce.start();
}

void SourehListController::load()
{
    m_pendingText.clear();
    m_openSingle = false;
    m_bloc->add(SourehListStarted{});
}

void SourehListController::submit()
{
    if (status() == ScreenStatus::Ready && m_listText == m_searchText && m_model.count() == 1) {
        openSingleSoureh();
        return;
    }
    search(true);
}

void SourehListController::search(bool openSingle)
{
    m_pendingText = m_searchText;
    m_openSingle = openSingle;
    m_bloc->add(SourehListSearch{m_searchText});
}

void SourehListController::openSingleSoureh()
{
    Q_EMIT openSoureh(SourehRef(m_model.list().front()), 0);
}

void SourehListController::onState(const SourehListState &state)
{
    // statusChanged follows every state, as the list may change while the status stays.
    std::visit(
        overloaded{
            [this](const SourehListLoading &) { setStatus(ScreenStatus::Loading, {}, true); },
            [this](const SourehListSuccess &success) {
                m_model.setList(success.sourehList);
                m_listText = m_pendingText;
                setStatus(ScreenStatus::Ready, {}, true);
            },
            [this](const SourehListError &error) {
                m_openSingle = false;
                setStatus(ScreenStatus::Error,
                          error.exception ? error.exception->message : QString(), true);
            },
        },
        state);
    if (status() == ScreenStatus::Ready && std::exchange(m_openSingle, false)
        && m_model.count() == 1)
        openSingleSoureh();
}
