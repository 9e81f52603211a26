/*
 * Builds the recents controller: the QML constructor delegates to the one taking a store and a
 * repository, which creates the logic object and passes its states to showSavedAyeState().
 */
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
      m_logic(std::make_shared<RecentAyeBloc>(recentAyeManager, repository),
              [this](const RecentAyeState &state) { showSavedAyeState(state); })
{
}
