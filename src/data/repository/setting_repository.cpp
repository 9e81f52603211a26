/*
 * Carries the user's settings between the preference store and the one notifier that views
 * observe. Loading builds a fresh record from the store, replaces values outside the limits in
 * that copy and hands it to the notifier, which compares old and new fields to decide which
 * signals to emit. Saving goes the other way: it writes the store, then runs the load again, so
 * what views see has always passed through the same checks. Failures to open or read the store are
 * logged here and leave the current record in place.
 */
#include "data/repository/setting_repository.h"

#include "platform/preference_store.h"
#include "utils/font_family.h"

#include "common/logging.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace {
namespace key {
const QString qari = QStringLiteral("qari");
const QString arabicFont = QStringLiteral("arabicFont");
const QString persianFont = QStringLiteral("persianFont");
const QString fontSize = QStringLiteral("fontSize");
const QString darkMode = QStringLiteral("darkMode");
const QString playingSoundMode = QStringLiteral("playingSoundMode");
const QString ayahRepeat = QStringLiteral("ayahRepeat");
const QString pauseAfterAyah = QStringLiteral("pauseAfterAyah");
const QString playOn = QStringLiteral("playOn");
} // namespace key

// The store, or null when the file cannot be read now (said on the console).
PreferenceStore *openStore(const char *operation)
{
    try {
        // The store may throw while being opened; turning that into null lets each caller end its
        // coroutine early with no exception leaving it.
        return &PreferenceStore::instance();
    } catch (const std::exception &e) {
        qCWarning(lcSettings).noquote() << "settings:" << operation << "failed:" << e.what();
        return nullptr;
    }
}

// A value no screen can use is read as one it can; the file keeps what it holds.
void keepWithinLimits(SettingInfo &info)
{
    using namespace settinglimits;
    // The text size moves to the nearest bound, so an oversized value still gives the largest
    // text. The mode and repeat checks below go back to the default instead.
    info.fontSize = std::clamp(info.fontSize, minFontSize, maxFontSize);
    if (info.playingSoundMode < minPlayingSoundMode || info.playingSoundMode > maxPlayingSoundMode)
        info.playingSoundMode = settingdefaults::playingSoundMode;
    if (info.ayahRepeat < 0 || info.ayahRepeat > maxAyahRepeat)
        info.ayahRepeat = settingdefaults::ayahRepeat;
    // The special value is let through before the range test. The range is written as a negated
    // "inside" test because NaN fails both comparisons, so it too ends up as the default.
    if (info.pauseAfterAyah != pauseAsLongAsAyah
        && !(info.pauseAfterAyah >= 0 && info.pauseAfterAyah <= maxPauseAfterAyah))
        info.pauseAfterAyah = settingdefaults::pauseAfterAyah;
    try {
        // Called only for its exception: a font name that has no family throws, and the result is
        // not needed here.
        getArabicFontFamily(info.arabicFont);
    } catch (const FontFamilyError &) {
        info.arabicFont = settingdefaults::arabicFont;
    }
    try {
        getPersianFontFamily(info.persianFont);
    } catch (const FontFamilyError &) {
        info.persianFont = settingdefaults::persianFont;
    }
}
// The listening options came after the record's other entries: one that cannot be read
// falls back to its default instead of costing the fonts and the reciter too.
template <class T, class Read>
T optionOr(Read read, T fallback)
{
    try {
        // An absent entry gives the fallback silently, one of the wrong type gives it with a
        // warning. Other exceptions pass through to the catch in loadSetting and stop the whole
        // load.
        return read().value_or(fallback);
    } catch (const PreferenceTypeError &e) {
        qCWarning(lcSettings).noquote() << "settings:" << e.what() << "- its default is used";
        return fallback;
    }
}
} // namespace

void SettingChangeNotifier::setValue(SettingInfoPtr value)
{
    // Compares pointers, so a new record with equal values still goes on to emit changed().
    if (value == m_value)
        return;
    // The old values are taken through the getters, which answer with defaults while there is no
    // record. A first record equal to the defaults therefore emits only hasValueChanged and
    // changed.
    const bool hadValue = hasValue();
    const QString oldQari = qari(), oldArabicFont = arabicFont(), oldPersianFont = persianFont();
    const double oldFontSize = fontSize();
    const bool oldDarkMode = darkMode();
    const qint64 oldMode = playingSoundMode();
    const qint64 oldRepeat = ayahRepeat();
    const double oldPause = pauseAfterAyah();
    const bool oldPlayOn = playOn();
    // The record is replaced before the first signal, so a slot reading any property already sees
    // the complete new state, not a mix of old and new fields.
    m_value = std::move(value);
    if (hadValue != hasValue())
        Q_EMIT hasValueChanged();
    if (oldQari != qari())
        Q_EMIT qariChanged();
    if (oldArabicFont != arabicFont())
        Q_EMIT arabicFontChanged();
    if (oldPersianFont != persianFont())
        Q_EMIT persianFontChanged();
    if (oldFontSize != fontSize())
        Q_EMIT fontSizeChanged();
    if (oldDarkMode != darkMode())
        Q_EMIT darkModeChanged();
    if (oldMode != playingSoundMode())
        Q_EMIT playingSoundModeChanged();
    if (oldRepeat != ayahRepeat())
        Q_EMIT ayahRepeatChanged();
    if (oldPause != pauseAfterAyah())
        Q_EMIT pauseAfterAyahChanged();
    if (oldPlayOn != playOn())
        Q_EMIT playOnChanged();
    Q_EMIT changed();
}

QString SettingChangeNotifier::qari() const
{
    return m_value ? m_value->qari : settingdefaults::qari;
}

QString SettingChangeNotifier::arabicFont() const
{
    return m_value ? m_value->arabicFont : settingdefaults::arabicFont;
}

QString SettingChangeNotifier::persianFont() const
{
    return m_value ? m_value->persianFont : settingdefaults::persianFont;
}

double SettingChangeNotifier::fontSize() const
{
    return m_value ? m_value->fontSize : settingdefaults::fontSize;
}

bool SettingChangeNotifier::darkMode() const
{
    return m_value ? m_value->darkMode : settingdefaults::darkMode;
}

qint64 SettingChangeNotifier::playingSoundMode() const
{
    return m_value ? m_value->playingSoundMode : settingdefaults::playingSoundMode;
}

qint64 SettingChangeNotifier::ayahRepeat() const
{
    return m_value ? m_value->ayahRepeat : settingdefaults::ayahRepeat;
}

double SettingChangeNotifier::pauseAfterAyah() const
{
    return m_value ? m_value->pauseAfterAyah : settingdefaults::pauseAfterAyah;
}

bool SettingChangeNotifier::playOn() const
{
    return m_value ? m_value->playOn : settingdefaults::playOn;
}

SettingChangeNotifier &SettingRepository::settingChangeNotifier()
{
    // Built at the first call, so this QObject belongs to the thread that makes that call.
    static SettingChangeNotifier notifier;
    return notifier;
}

QCoro::Task<> SettingRepository::loadSetting()
{
    PreferenceStore *store = openStore("loading");
    if (!store)
        co_return;
    try {
        // A new record is filled on each load rather than the published one edited; holders of the
        // old pointer keep consistent values, and an exception halfway leaves the notifier
        // untouched.
        auto info = std::make_shared<SettingInfo>();
        info->qari = store->getString(key::qari).value_or(settingdefaults::qari);
        info->arabicFont = store->getString(key::arabicFont).value_or(settingdefaults::arabicFont);
        info->persianFont =
            store->getString(key::persianFont).value_or(settingdefaults::persianFont);
        info->fontSize = store->getDouble(key::fontSize).value_or(settingdefaults::fontSize);
        info->darkMode = store->getBool(key::darkMode).value_or(settingdefaults::darkMode);
        info->playingSoundMode =
            store->getInt(key::playingSoundMode).value_or(settingdefaults::playingSoundMode);
        info->ayahRepeat =
            optionOr([&] { return store->getInt(key::ayahRepeat); }, settingdefaults::ayahRepeat);
        info->pauseAfterAyah = optionOr([&] { return store->getDouble(key::pauseAfterAyah); },
                                        settingdefaults::pauseAfterAyah);
        info->playOn =
            optionOr([&] { return store->getBool(key::playOn); }, settingdefaults::playOn);
        // value_or covers only absent entries; a stored empty text gets this far and ends the load
        // without publishing.
        if (info->qari.isEmpty() || info->arabicFont.isEmpty() || info->persianFont.isEmpty())
            co_return;
        // Must come before publishing, because the notifier passes on the fields as they are.
        keepWithinLimits(*info);
        settingChangeNotifier().setValue(std::move(info));
    } catch (const std::exception &e) {
        qCWarning(lcSettings).noquote() << "settings: loading failed:" << e.what();
    }
}

QCoro::Task<bool> SettingRepository::saveSetting(SettingInfoPtr info)
{
    if (!info)
        co_return false;
    PreferenceStore *store = openStore("saving");
    if (!store)
        co_return false;
    // Each is written even when one fails, so memory holds the whole choice.
    bool written = store->setString(key::qari, info->qari);
    // The setter stands to the left of && so that it always runs. If the reciter fails and this
    // font succeeds, the result is true && false, and written stays false to the end.
    written = store->setString(key::arabicFont, info->arabicFont) && written;
    written = store->setString(key::persianFont, info->persianFont) && written;
    written = store->setBool(key::darkMode, info->darkMode) && written;
    // Only the reciter, the two fonts and dark mode are taken from the given record; its other
    // fields are ignored, and the reload fetches them from the store.
    if (!written)
        co_return false;
    // Not awaited: a QCoro task starts running when called and loadSetting has no suspension
    // point, so the new record is already published when this save returns true.
    loadSetting();
    co_return true;
}

QCoro::Task<bool> SettingRepository::saveFontSize(double size)
{
    PreferenceStore *store = openStore("saving the text size");
    // The size is stored as given; the limits apply on the reload, so the published size can
    // differ from the stored one.
    if (!store || !store->setDouble(key::fontSize, size))
        co_return false;
    loadSetting();
    co_return true;
}

QCoro::Task<bool> SettingRepository::savePlayingSoundMode(qint64 mode)
{
    PreferenceStore *store = openStore("saving the playback mode");
    // A mode outside the limits is stored too, but the reload publishes the default mode in its
    // place.
    if (!store || !store->setInt(key::playingSoundMode, mode))
        co_return false;
    loadSetting();
    co_return true;
}

QCoro::Task<bool> SettingRepository::saveListening(qint64 ayahRepeat, double pauseAfterAyah,
                                                   bool playOn)
{
    PreferenceStore *store = openStore("saving the listening options");
    if (!store)
        co_return false;
    // Uses the same accumulation as saveSetting: one failure makes the result false without
    // skipping the later writes.
    bool written = store->setInt(key::ayahRepeat, ayahRepeat);
    written = store->setDouble(key::pauseAfterAyah, pauseAfterAyah) && written;
    written = store->setBool(key::playOn, playOn) && written;
    if (!written)
        co_return false;
    loadSetting();
    co_return true;
}

SettingRepository &settingRepository()
{
    static SettingRepository repository;
    return repository;
}
