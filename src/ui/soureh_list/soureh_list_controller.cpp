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
    connect(&m_debounce, &QTimer::timeout, this, [this] { search(); });
}

void SourehListController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // Enter asked for the text it was pressed on; once the text changes that request is stale.
    m_openText.reset();
    Q_EMIT searchTextChanged();
    m_debounce.start();
}

void SourehListController::load()
{
    m_openText.reset();
    m_bloc->add(SourehListStarted{});
}

void SourehListController::submit()
{
    if (status() == ScreenStatus::Ready && m_listText == m_searchText && m_model.count() == 1) {
        openSingleSoureh();
        return;
    }
    m_openText = m_searchText;
    search();
}

void SourehListController::search()
{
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
                m_listText = success.searchText;
                setStatus(ScreenStatus::Ready, {}, true);
                // Whichever search for Enter's text answers (Enter's own or the debounce's,
                // in either order), the first answer for that text settles the request.
                if (m_openText && *m_openText == success.searchText) {
                    m_openText.reset();
                    if (m_model.count() == 1)
                        openSingleSoureh();
                }
            },
            [this](const SourehListError &error) {
                m_openText.reset();
                setStatus(ScreenStatus::Error,
                          error.exception ? error.exception->message : QString(), true);
            },
        },
        state);
}
