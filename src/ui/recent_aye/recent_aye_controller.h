#pragma once

#include "ui/common/aye_list_controller.h"
#include "ui/recent_aye/bloc/recent_aye_bloc.h"

class IQuranRepository;

// The recents screen's side in C++.
class RecentAyeController : public AyeListController {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RecentAyeController(QObject *parent = nullptr);
    // Tests pass their own history and repository.
    RecentAyeController(RecentAyeManager &recentAyeManager, IQuranRepository &repository,
                        QObject *parent = nullptr);

    // The clear button: empties the history, without confirmation.
    Q_INVOKABLE void clear() { m_logic.change(RecentAyeClearClick{}); }

protected:
    void load() override { m_logic.load(); }
    void sendClick(SourehItemPtr item) override { m_logic.click(std::move(item)); }

private:
    SavedAyeLogic<RecentAyeKind> m_logic;
};
