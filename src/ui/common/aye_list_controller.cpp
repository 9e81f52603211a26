/*
 * Guards the click that opens the reader: open() raises the opening flag and sends the click, and
 * opened() or openFailed() must lower it again, or later clicks stay ignored.
 */
#include "ui/common/aye_list_controller.h"

#include "common/helper_methods.h"

AyeListController::AyeListController(QObject *parent) : ScreenController(parent) { }

void AyeListController::open(int row)
{
    SourehItemPtr item = m_model.itemAt(row);
    if (!item || m_opening)
        return;
    // Raised before sendClick(), so an answer that came during that call would still leave the
    // flag lowered.
    setOpening(true);
    sendClick(std::move(item));
}

void AyeListController::showList(std::vector<SourehItemPtr> items)
{
    m_model.setItems(std::move(items));
    setStatus(ScreenStatus::Ready);
}

void AyeListController::opened(const OpenClickedSoureh &state)
{
    setOpening(false);
    Q_EMIT openSoureh(SourehRef(state.soureh), int(state.ayeNumber));
}

void AyeListController::openFailed(const ErrorInOpeningSoureh &state)
{
    setOpening(false);
    showSnackBar(state.exception ? state.exception->message : QString());
}

void AyeListController::setOpening(bool opening)
{
    if (opening == m_opening)
        return;
    m_opening = opening;
    Q_EMIT openingChanged();
}
