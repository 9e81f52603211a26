#include "data/audio_files.h"

#include "common/exception.h"
#include "data/api/api_service.h"
#include "data/repository/setting_repository.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/app_support.h"
#include "platform/preference_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#ifndef NORAVEL_RECITATION_HOST
#define NORAVEL_RECITATION_HOST "recitation.example.org"
#endif
#ifndef NORAVEL_TRANSLATION_HOST
#define NORAVEL_TRANSLATION_HOST "translation.example.org"
#endif

namespace audio {
namespace {

// A host name or IPv4 address, or a bracketed IPv6 address, with an optional port. Nothing
// that could add a user, a path or a query to the address.
bool isPlainHost(const QString &host)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?$)"));
    return pattern.match(host).hasMatch();
}

QString configuredHost(const QString &key, const QString &fallback)
{
    QString host = fallback;
    try {
        if (auto stored = PreferenceStore::instance().getString(key))
            host = *stored;
    } catch (const DataError &) {
        // An unreadable preference file or a value of another type: the build's default.
    }
    if (!isPlainHost(host))
        throw DataError("the audio host setting \"" + key.toStdString() + "\" is not a host name");
    return host;
}

QString storedBaseUrl(const QString &key)
{
    try {
        return PreferenceStore::instance().getString(key).value_or(QString());
    } catch (const DataError &) {
        return {}; // as for the hosts: an unreadable file or another type counts as unset
    }
}

bool isTranslationFile(const AudioSettings &settings, bool isTranslation, bool ignoreSoundMode)
{
    return languageFor(settings.playingSoundMode, isTranslation, ignoreSoundMode)
           == AudioLanguage::Translation;
}

const QString &baseUrlOf(const AudioSettings &settings, bool translation)
{
    return translation ? settings.translationBaseUrl : settings.recitationBaseUrl;
}

QString padded(std::int64_t number)
{
    return QString::number(number).rightJustified(3, QLatin1Char('0'));
}

QString supportDirectory()
{
    const QString dir = appsupport::directory();
    if (dir.isEmpty())
        throw DataError("the application-support folder cannot be determined");
    return dir;
}

} // namespace

AudioSettings currentSettings()
{
    const SettingInfoPtr info = settingChangeNotifier().value();
    AudioSettings settings{settingdefaults::qari, settingdefaults::playingSoundMode, {}, {}};
    if (info) {
        settings.qari = info->qari;
        settings.playingSoundMode = info->playingSoundMode;
    }
    settings.recitationBaseUrl = storedBaseUrl(QStringLiteral("recitationBaseUrl"));
    settings.translationBaseUrl = storedBaseUrl(QStringLiteral("translationBaseUrl"));
    return settings;
}

QString checkedBaseUrl(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        throw DataError("the audio base address \"" + value.toStdString()
                        + "\" is not an http or https address without user, query or fragment");
    QString base = url.toString(QUrl::FullyEncoded);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QString sourceFolderName(const QString &checkedBase)
{
    const QUrl url(checkedBase);
    QString readable = url.host()
                       + (url.port() >= 0 ? QStringLiteral("_%1").arg(url.port()) : QString())
                       + url.path();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]+"));
    readable = readable.replace(unsafe, QStringLiteral("_")).left(80);
    while (readable.endsWith(QLatin1Char('_')) || readable.endsWith(QLatin1Char('.')))
        readable.chop(1);
    // The readable part may coincide for two addresses (scheme, case, cut, replaced
    // characters); the digest of the whole address keeps them apart.
    const QByteArray digest =
        QCryptographicHash::hash(checkedBase.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return readable + QLatin1Char('-') + QString::fromLatin1(digest);
}

std::int64_t effectiveMode(std::int64_t playingSoundMode, bool isTranslation, bool ignoreSoundMode)
{
    if (ignoreSoundMode)
        return isTranslation ? 2 : 1;
    return playingSoundMode;
}

AudioLanguage languageFor(std::int64_t playingSoundMode, bool isTranslation, bool ignoreSoundMode)
{
    switch (effectiveMode(playingSoundMode, isTranslation, ignoreSoundMode)) {
    case 1:
        return AudioLanguage::Recitation;
    case 2:
        return AudioLanguage::Translation;
    default:
        return isTranslation ? AudioLanguage::Translation : AudioLanguage::Recitation;
    }
}

QString getMp3FileName(const Soureh &soureh, const SourehItem &item)
{
    return padded(soureh.id) + padded(item.verse) + QStringLiteral(".mp3");
}

QString checkedQari(const QString &qari)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plain.match(qari).hasMatch())
        throw DataError("the reciter key \"" + qari.toStdString() + "\" is not a plain name");
    return qari;
}

QString defaultRecitationHost()
{
    return QStringLiteral(NORAVEL_RECITATION_HOST);
}

QString defaultTranslationHost()
{
    return QStringLiteral(NORAVEL_TRANSLATION_HOST);
}

QString recitationHost()
{
    return configuredHost(QStringLiteral("recitationHost"), defaultRecitationHost());
}

QString translationHost()
{
    return configuredHost(QStringLiteral("translationHost"), defaultTranslationHost());
}

QString getDownloadURL(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                       bool isTranslation, bool ignoreSoundMode)
{
    const QString name = getMp3FileName(soureh, item);
    const bool translation = isTranslationFile(settings, isTranslation, ignoreSoundMode);
    if (const QString &base = baseUrlOf(settings, translation); !base.isEmpty())
        return checkedBaseUrl(base) + name;
    if (translation)
        return QStringLiteral("https://") + translationHost()
               + QStringLiteral("/quran/darvelintarjome/") + name;
    return QStringLiteral("http://") + recitationHost() + QStringLiteral("/quran/")
           + checkedQari(settings.qari) + QLatin1Char('/') + name;
}

QString audioFolder(const AudioSettings &settings, bool isTranslation, bool ignoreSoundMode)
{
    const bool translation = isTranslationFile(settings, isTranslation, ignoreSoundMode);
    QString folder = translation ? QStringLiteral("translation") : checkedQari(settings.qari);
    if (const QString &base = baseUrlOf(settings, translation); !base.isEmpty())
        folder += QLatin1Char('/') + sourceFolderName(checkedBaseUrl(base));
    return QDir::toNativeSeparators(QDir(supportDirectory()).filePath(folder));
}

QString getFileURL(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                   bool isTranslation, bool ignoreSoundMode)
{
    const QString folder = audioFolder(settings, isTranslation, ignoreSoundMode);
    return QDir::toNativeSeparators(QDir(folder).filePath(getMp3FileName(soureh, item)));
}

bool fileExists(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                bool isTranslation, bool ignoreSoundMode)
{
    return QFileInfo(getFileURL(settings, soureh, item, isTranslation, ignoreSoundMode)).isFile();
}

QCoro::Task<QString> getPlayingSource(QuranRemoteDataSource &remote, AudioSettings settings,
                                      bool isTranslation, ProgressCallback onReceiveProgress,
                                      SourehPtr soureh, SourehItemPtr item, bool ignoreSoundMode)
{
    if (!soureh || !item)
        throw DataError("no surah or ayah to play");
    if (!fileExists(settings, *soureh, *item, isTranslation, ignoreSoundMode)) {
        const QString url =
            getDownloadURL(settings, *soureh, *item, isTranslation, ignoreSoundMode);
        const QString name = getMp3FileName(*soureh, *item);
        const DownloadResponse response = co_await remote.downloadSound(
            settings, ignoreSoundMode, isTranslation, std::move(onReceiveProgress), name, url);
        if (response.statusCode != 200 && response.statusCode != 201)
            throw DownloadError(DownloadError::Kind::Other,
                                "the audio server answered " + std::to_string(response.statusCode),
                                response.statusCode);
        if (!fileExists(settings, *soureh, *item, isTranslation, ignoreSoundMode))
            throw FileNotFoundError();
    }
    co_return getFileURL(settings, *soureh, *item, isTranslation, ignoreSoundMode);
}

} // namespace audio
