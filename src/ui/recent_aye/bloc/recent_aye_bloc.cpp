#include "ui/recent_aye/bloc/recent_aye_bloc.h"

#include "data/recent_aye_manager.h"
#include "data/repository/i_quran_repository.h"

RecentAyeBloc::RecentAyeBloc(RecentAyeManager &recentAyeManager, IQuranRepository &quranRepository)
    : Bloc(RecentAyeLoading{}), m_recentAyeManager(recentAyeManager),
      m_quranRepository(quranRepository)
{
}

RecentAyeState RecentAyeBloc::listed() const
{
    const QList<SourehItemPtr> recents = m_recentAyeManager.recentAye();
    if (recents.isEmpty())
        return RecentAyeEmpty{};
    return RecentAyeSuccess{std::vector<SourehItemPtr>(recents.begin(), recents.end())};
}

QCoro::Task<> RecentAyeBloc::onEvent(RecentAyeEvent event, Emitter emit)
{
    if (auto *click = std::get_if<OnRecentItemClick>(&event)) {
        co_await openClickedSoureh(m_quranRepository, click->item, emit);
        co_return;
    }
    const bool clear = std::holds_alternative<RecentAyeClearClick>(event);
    emit(RecentAyeLoading{});
    try {
        if (clear)
            co_await m_recentAyeManager.clearAll();
        emit(listed());
    } catch (...) {
        emit(RecentAyeError{makeAppException(clear ? clearError : loadError)});
    }
}
