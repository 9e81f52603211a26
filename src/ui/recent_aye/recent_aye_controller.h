#pragma once

#include "ui/common/aye_list_controller.h"
#include "ui/recent_aye/bloc/recent_aye_bloc.h"

#include <memory>

class IQuranRepository;
class RecentAyeManager;

// The recents screen's side in C++: owns its logic object and shows its states; an empty
// history is a ready, empty list.
class RecentAyeController : public AyeListController {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RecentAyeController(QObject *parent = nullptr);
    // Tests pass their own store and repository.
    RecentAyeController(RecentAyeManager &recentAyeManager, IQuranRepository &repository,
                        QObject *parent = nullptr);
    ~RecentAyeController() override;

    // Lists the history as it is now.
    Q_INVOKABLE void start() override;
    // The clear button: empties the history, without confirmation.
    Q_INVOKABLE void clear();

protected:
    void sendClick(SourehItemPtr item) override;

private:
    void onState(const RecentAyeState &state);

    std::shared_ptr<RecentAyeBloc> m_bloc;
};
