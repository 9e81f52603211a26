#include "ui/search_in_quran/search_in_quran_controller.h"

#include "data/repository/quran_repository.h"

SearchInQuranController::SearchInQuranController(QObject *parent)
    : SearchInQuranController(quranRepository(), parent)
{
}

SearchInQuranController::SearchInQuranController(IQuranRepository &repository, QObject *parent)
    : AyeListController(parent), m_bloc(std::make_shared<SearchInQuranBloc>(repository),
                                        [this](const SearchInQuranState &state) { onState(state); })
{
}

void SearchInQuranController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void SearchInQuranController::setMode(int mode)
{
    mode = mode == Quran ? Quran : Tarjome;
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void SearchInQuranController::load()
{
    m_bloc->add(SearchInQuranStarted{});
}

void SearchInQuranController::submit()
{
    if (m_mode == Quran)
        m_bloc->add(SearchInQuranSubmit{highlightText()});
    else
        m_bloc->add(SearchInTarjomeSubmit{highlightText()});
}

void SearchInQuranController::retry()
{
    if (m_searchText.isEmpty())
        load();
    else
        submit();
}

void SearchInQuranController::sendClick(SourehItemPtr item)
{
    m_bloc->add(OnSourehItemClick{std::move(item)});
}

void SearchInQuranController::onState(const SearchInQuranState &state)
{
    std::visit(overloaded{
                   [this](const SearchInQuranLoading &) { setStatus(ScreenStatus::Loading); },
                   [this](const SearchInQuranSuccess &success) { showList(success.items); },
                   [this](const SearchInQuranError &error) { showError(error.exception); },
                   [this](const OpenClickedSoureh &open) { opened(open); },
                   [this](const ErrorInOpeningSoureh &failed) { openFailed(failed); },
               },
               state);
}
