#include "ui/common/aye_list_controller.h"

#include "common/helper_methods.h"
#include "data/repository/setting_repository.h"

AyeListController::AyeListController(QObject *parent) : QObject(parent)
{
    connect(&settingChangeNotifier(), &SettingChangeNotifier::changed, this,
            &AyeListController::readFonts);
    readFonts();
}

void AyeListController::readFonts()
{
    const SettingChangeNotifier &settings = settingChangeNotifier();
    const FontFamilies fonts = resolveFontFamilies(settings.arabicFont(), settings.persianFont());
    if (fonts == m_fonts)
        return;
    m_fonts = fonts;
    Q_EMIT fontsChanged();
}

void AyeListController::open(int row)
{
    SourehItemPtr item = m_model.itemAt(row);
    if (!item || m_opening)
        return;
    setOpening(true);
    sendClick(std::move(item));
}

void AyeListController::setStatus(ScreenStatus::Status status, const QString &message)
{
    if (status == m_status && message == m_errorMessage)
        return;
    m_status = status;
    m_errorMessage = message;
    Q_EMIT statusChanged();
}

void AyeListController::showError(const AppExceptionPtr &exception)
{
    setStatus(ScreenStatus::Error, exception ? exception->message : QString());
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
