#include "ui/recent_aye/recent_aye_controller.h"

#include "data/recent_aye_manager.h"
#include "data/repository/quran_repository.h"

RecentAyeController::RecentAyeController(QObject *parent)
    : RecentAyeController(recentAyeManager(), quranRepository(), parent)
{
}

RecentAyeController::RecentAyeController(RecentAyeManager &recentAyeManager,
                                         IQuranRepository &repository, QObject *parent)
    : AyeListController(parent),
      m_bloc(std::make_shared<RecentAyeBloc>(recentAyeManager, repository))
{
    m_bloc->subscribe([this](const RecentAyeState &state) { onState(state); });
}

RecentAyeController::~RecentAyeController()
{
    m_bloc->close();
}

void RecentAyeController::start()
{
    m_bloc->add(RecentAyeStarted{});
}

void RecentAyeController::clear()
{
    m_bloc->add(RecentAyeClearClick{});
}

void RecentAyeController::sendClick(SourehItemPtr item)
{
    m_bloc->add(OnRecentItemClick{std::move(item)});
}

void RecentAyeController::onState(const RecentAyeState &state)
{
    if (handleOpenStates(state))
        return;
    if (std::holds_alternative<RecentAyeLoading>(state))
        setStatus(ScreenStatus::Loading);
    else if (const auto *success = std::get_if<RecentAyeSuccess>(&state))
        showList(success->items);
    else if (std::holds_alternative<RecentAyeEmpty>(state))
        showList({});
    else if (const auto *error = std::get_if<RecentAyeError>(&state))
        showError(error->exception);
}
