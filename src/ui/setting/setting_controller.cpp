/*
 * Lets the settings screen edit a private copy of the shared settings record and write it back on
 * request. The constructor takes the copy, then builds the reciter list from it; the setters
 * change the copy and emit choiceChanged. save() hands a fresh copy to a detached coroutine, which
 * reports back through saved(). Downloaded audio goes a separate way: it is listed from disk and
 * deleted at once, without touching the copy or the save.
 */
#include "ui/setting/setting_controller.h"

#include "common/detached.h"
#include "common/exception.h"
#include "common/helper_methods.h"
#include "common/logging.h"
#include "data/audio_cache.h"
#include "data/audio_files.h"
#include "data/repository/setting_repository.h"
#include "platform/app_support.h"

#include <QPointer>

#include <algorithm>

namespace {

// The write can outlive the screen, so the controller is held by QPointer and the record by a
// shared pointer of the coroutine's own.
QCoro::Task<> saveCopy(SettingInfoPtr info, QPointer<SettingController> controller,
                       std::function<void(bool)> done)
{
    const bool ok = co_await settingRepository().saveSetting(std::move(info));
    showSnackBar(ok ? SettingController::savedMessage : SettingController::saveFailedMessage);
    // The snack bar appears even if the screen is gone, but done holds a bare pointer to the
    // controller and may run only while that still exists.
    if (controller)
        done(ok);
}

} // namespace

SettingController::SettingController(QObject *parent) : QObject(parent)
{
    // Copies the record, not the pointer: sharing it would show unsaved choices to the rest of the
    // program.
    if (const SettingInfoPtr current = settingChangeNotifier().value())
        m_info = std::make_shared<SettingInfo>(*current);
    for (const audio::Reciter &reciter : audio::reciters())
        m_reciters << QVariantMap{{QStringLiteral("key"), reciter.key},
                                  {QStringLiteral("name"), reciter.name}};
    bool serverConfigured = false;
    try {
        serverConfigured = !audio::recitationHost().isEmpty();
    } catch (const DataError &) {
        // A host entry that is no host: no server to offer.
    }
    // Without the second condition a stored choice of this reciter would have no row in the list.
    // qari() reads m_info, so the copy has to be taken first.
    if (serverConfigured || qari() == audio::serverReciterKey)
        m_reciters << QVariantMap{{QStringLiteral("key"), audio::serverReciterKey},
                                  {QStringLiteral("name"), audio::serverReciterName}};
    refreshAudioCaches();
}

void SettingController::refreshAudioCaches()
{
    QVariantList caches;
    const QString support = appsupport::directory();
    if (!support.isEmpty()) {
        for (const audio::CacheEntry &entry : audio::cacheUsage(support))
            caches << QVariantMap{{QStringLiteral("key"), entry.key},
                                  {QStringLiteral("name"), entry.name},
                                  {QStringLiteral("bytes"), entry.bytes},
                                  {QStringLiteral("size"), audio::persianSize(entry.bytes)}};
    }
    // The entries hold byte counts, so a cache that only grew or shrank still counts as a change.
    if (caches == m_audioCaches)
        return;
    m_audioCaches = caches;
    Q_EMIT audioCachesChanged();
}

void SettingController::deleteAudioCache(const QString &key)
{
    const bool listed =
        std::any_of(m_audioCaches.cbegin(), m_audioCaches.cend(), [&key](const QVariant &entry) {
            return entry.toMap().value(QStringLiteral("key")) == key;
        });
    if (!listed) {
        // No row of the screen offers it: a caller's mistake, not the user's wish.
        qCWarning(lcAudio, "no downloaded audio is kept under \"%s\"", qPrintable(key));
        return;
    }
    const bool ok = audio::deleteCache(appsupport::directory(), key);
    // Read again after a failure too, since some of the files may be gone by then.
    refreshAudioCaches();
    showSnackBar(ok ? cacheDeletedMessage : cacheDeleteFailedMessage);
}

QString SettingController::qari() const
{
    return m_info ? m_info->qari : settingdefaults::qari;
}

QString SettingController::arabicFont() const
{
    return m_info ? m_info->arabicFont : settingdefaults::arabicFont;
}

QString SettingController::persianFont() const
{
    return m_info ? m_info->persianFont : settingdefaults::persianFont;
}

void SettingController::setQari(const QString &value)
{
    set(&SettingInfo::qari, value);
}

void SettingController::setArabicFont(const QString &value)
{
    set(&SettingInfo::arabicFont, value);
}

void SettingController::setPersianFont(const QString &value)
{
    set(&SettingInfo::persianFont, value);
}

bool SettingController::darkMode() const
{
    return m_info ? m_info->darkMode : settingdefaults::darkMode;
}

void SettingController::setDarkMode(bool dark)
{
    if (!m_info || m_info->darkMode == dark)
        return;
    m_info->darkMode = dark;
    Q_EMIT choiceChanged();
}

void SettingController::set(QString SettingInfo::*field, const QString &value)
{
    if (!m_info || (*m_info).*field == value)
        return;
    (*m_info).*field = value;
    Q_EMIT choiceChanged();
}

void SettingController::save()
{
    if (!m_info || m_saving)
        return;
    // Raised before the coroutine starts: it may finish without suspending, and saved() would then
    // clear the flag before it was set, leaving it up for good.
    m_saving = true;
    Q_EMIT savingChanged();
    // The store is handed a copy of its own: later choices on this screen never reach it.
    const std::function<void(bool)> done = [this](bool ok) { saved(ok); };
    runDetached(saveCopy(std::make_shared<SettingInfo>(*m_info), this, done),
                "saving the settings");
}

void SettingController::saved(bool ok)
{
    // Lowered on failure as well, so that the user can save again.
    m_saving = false;
    Q_EMIT savingChanged();
    if (ok)
        Q_EMIT closeRequested();
}
