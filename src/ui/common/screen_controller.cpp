/*
 * Holds the status and font values that a screen's QML binds to, and signals a change only when a
 * value differs or the caller asks for it. Fonts are read at construction and again on each
 * settings change, while content waits for start().
 */
#include "ui/common/screen_controller.h"

#include "data/repository/setting_repository.h"

ScreenController::ScreenController(QObject *parent) : QObject(parent)
{
    connect(&settingChangeNotifier(), &SettingChangeNotifier::changed, this,
            &ScreenController::readFonts);
    readFonts();
}

void ScreenController::start()
{
    // The flag is set before load() runs, so a second start() arriving during the load already
    // returns here.
    if (std::exchange(m_started, true))
        return;
    load();
}

void ScreenController::readFonts()
{
    const SettingChangeNotifier &settings = settingChangeNotifier();
    const FontFamilies fonts = resolveFontFamilies(settings.arabicFont(), settings.persianFont());
    if (fonts == m_fonts)
        return;
    m_fonts = fonts;
    Q_EMIT fontsChanged();
}

void ScreenController::setStatus(ScreenStatus::Status status, const QString &message,
                                 bool otherChanged)
{
    if (status == m_status && message == m_errorMessage && !otherChanged)
        return;
    m_status = status;
    m_errorMessage = message;
    Q_EMIT statusChanged();
}

void ScreenController::showError(const AppExceptionPtr &exception)
{
    setStatus(ScreenStatus::Error, exception ? exception->message : QString());
}
