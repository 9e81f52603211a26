#include "ui/soureh_list/soureh_list_controller.h"

#include "data/repository/quran_repository.h"

SourehListController::SourehListController(QObject *parent)
    : SourehListController(quranRepository(), parent)
{
}

SourehListController::SourehListController(IQuranRepository &repository, QObject *parent)
    : QObject(parent), m_bloc(std::make_shared<SourehListBloc>(repository))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { search(false); });
    m_bloc->subscribe([this](const SourehListState &state) { onState(state); });
}

SourehListController::~SourehListController()
{
    m_bloc->close();
}

void SourehListController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    m_debounce.start();
}

void SourehListController::start()
{
    m_started = true;
    m_pendingText.clear();
    m_openSingle = false;
    m_bloc->add(SourehListStarted{});
}

void SourehListController::submit()
{
    if (m_status == ScreenStatus::Ready && m_listText == m_searchText && m_model.count() == 1) {
        Q_EMIT openSoureh(SourehRef(m_model.list().front()));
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

void SourehListController::onState(const SourehListState &state)
{
    if (std::holds_alternative<SourehListLoading>(state)) {
        m_status = ScreenStatus::Loading;
        m_errorMessage.clear();
    } else if (const auto *success = std::get_if<SourehListSuccess>(&state)) {
        m_model.setList(success->sourehList);
        m_listText = m_pendingText;
        m_status = ScreenStatus::Ready;
        m_errorMessage.clear();
    } else if (const auto *error = std::get_if<SourehListError>(&state)) {
        m_status = ScreenStatus::Error;
        m_errorMessage = error->exception ? error->exception->message : QString();
        m_openSingle = false;
    }
    Q_EMIT statusChanged();
    if (m_status == ScreenStatus::Ready && std::exchange(m_openSingle, false)
        && m_model.count() == 1)
        Q_EMIT openSoureh(SourehRef(m_model.list().front()));
}
