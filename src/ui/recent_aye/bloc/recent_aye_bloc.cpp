/*
 * Ties the saved-ayah logic to the recents store: listing reads its history, changing clears it.
 */
#include "ui/recent_aye/bloc/recent_aye_bloc.h"

#include "data/recent_aye_manager.h"

QList<SourehItemPtr> RecentAyeKind::read(const RecentAyeManager &store)
{
    return store.recentAye();
}

QCoro::Task<> RecentAyeKind::apply(RecentAyeManager &store, RecentAyeClearClick)
{
    co_await store.clearAll();
}
