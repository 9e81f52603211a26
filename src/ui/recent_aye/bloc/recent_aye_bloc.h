#pragma once

#include "bloc/bloc.h"
#include "common/exception.h"
#include "data/model/soureh_item.h"
#include "ui/common/bloc/open_clicked_soureh.h"

#include <QString>

#include <variant>
#include <vector>

class IQuranRepository;
class RecentAyeManager;

struct RecentAyeStarted {
    bool operator==(const RecentAyeStarted &) const = default;
};
struct RecentAyeClearClick {
    bool operator==(const RecentAyeClearClick &) const = default;
};
struct OnRecentItemClick {
    SourehItemPtr item;
    bool operator==(const OnRecentItemClick &) const = default;
};
using RecentAyeEvent = std::variant<RecentAyeStarted, RecentAyeClearClick, OnRecentItemClick>;

struct RecentAyeLoading {
    bool operator==(const RecentAyeLoading &) const = default;
};
// At least one recent, newest first.
struct RecentAyeSuccess {
    std::vector<SourehItemPtr> items;
    bool operator==(const RecentAyeSuccess &) const = default;
};
struct RecentAyeEmpty {
    bool operator==(const RecentAyeEmpty &) const = default;
};
struct RecentAyeError {
    AppExceptionPtr exception;
    bool operator==(const RecentAyeError &) const = default;
};
using RecentAyeState = std::variant<RecentAyeLoading, RecentAyeSuccess, RecentAyeEmpty,
                                    RecentAyeError, OpenClickedSoureh, ErrorInOpeningSoureh>;

// The recents screen's logic: lists the history, clears it (no confirmation), and finds the
// surah of a clicked recent. Handlers overlap as in the bookmarks' logic.
class RecentAyeBloc : public Bloc<RecentAyeEvent, RecentAyeState> {
public:
    RecentAyeBloc(RecentAyeManager &recentAyeManager, IQuranRepository &quranRepository);

    static inline const QString loadError = QStringLiteral("خطا در بارگیری مشاهدات اخیر");
    static inline const QString clearError = QStringLiteral("خطا در حذف مشاهدات اخیر");

protected:
    QCoro::Task<> onEvent(RecentAyeEvent event, Emitter emit) override;

private:
    RecentAyeState listed() const;

    RecentAyeManager &m_recentAyeManager;
    IQuranRepository &m_quranRepository;
};
