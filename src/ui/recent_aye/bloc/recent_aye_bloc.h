/*
 * Supplies the store, the one change and the error texts that SavedAyeBloc needs, and names its
 * events and states for the recents screen.
 */
#pragma once

#include "data/model/soureh_item.h"
#include "ui/common/bloc/saved_aye_bloc.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class RecentAyeManager;

// Carries no data, because its type alone selects the change.
struct RecentAyeClearClick {
    bool operator==(const RecentAyeClearClick &) const = default;
};

// The recents screen's logic: lists the history newest first, clears it (no confirmation),
// and finds the surah of a clicked recent.
struct RecentAyeKind {
    using Store = RecentAyeManager;
    using Change = RecentAyeClearClick;
    // Runs on a plain load and again after a change; an empty list becomes RecentAyeEmpty.
    static QList<SourehItemPtr> read(const RecentAyeManager &store);
    static QCoro::Task<> apply(RecentAyeManager &store, RecentAyeClearClick);
    static inline const QString loadError = QStringLiteral("خطا در بارگیری مشاهدات اخیر");
    // Used for any failure of a clear request, including one while the list is read again
    // afterwards.
    static inline const QString changeError = QStringLiteral("خطا در حذف مشاهدات اخیر");
};

using RecentAyeStarted = SavedAyeStarted<RecentAyeKind>;
using OnRecentItemClick = SavedAyeItemClick<RecentAyeKind>;
using RecentAyeEvent = SavedAyeEvent<RecentAyeKind>;
using RecentAyeLoading = SavedAyeLoading<RecentAyeKind>;
using RecentAyeSuccess = SavedAyeSuccess<RecentAyeKind>;
using RecentAyeEmpty = SavedAyeEmpty<RecentAyeKind>;
using RecentAyeError = SavedAyeError<RecentAyeKind>;
using RecentAyeState = SavedAyeState<RecentAyeKind>;
using RecentAyeBloc = SavedAyeBloc<RecentAyeKind>;
