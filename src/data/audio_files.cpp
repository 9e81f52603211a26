/*
 * Turns a request for an ayah's audio into a list of sources and local files, and downloads the
 * file when none is kept. The path runs from AudioSettings through sourceSettings(), which checks
 * addresses and hosts, to candidates(), whose ordered list the lookups and getPlayingSource()
 * share. Bad settings therefore surface as exceptions at the moment of a request, not when the
 * settings are read. Several checks remember their last accepted input per thread, because the
 * same values come back for every ayah of a set.
 */
#include "data/audio_files.h"

#include "common/exception.h"
#include "common/logging.h"
#include "data/api/api_service.h"
#include "data/repository/setting_repository.h"
#include "data/source/quran_remote_data_source.h"
#include "platform/app_support.h"
#include "platform/preference_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#ifndef NORAVEL_RECITATION_HOST
#define NORAVEL_RECITATION_HOST ""
#endif
#ifndef NORAVEL_TRANSLATION_HOST
#define NORAVEL_TRANSLATION_HOST ""
#endif

namespace audio {
namespace {

// A host name or IPv4 address, or a bracketed IPv6 address, with an optional port. Nothing
// that could add a user, a path or a query to the address.
bool isPlainHost(const QString &host)
{
    // Asked for every file fetched, nearly always of the same host.
    thread_local QString lastPlain;
    // An empty host skips the shortcut, since lastPlain is itself empty until a first host has
    // passed.
    if (!host.isEmpty() && host == lastPlain)
        return true;
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?$)"));
    if (!pattern.match(host).hasMatch())
        return false;
    // Stored only after a match, so the shortcut above can only repeat an earlier acceptance.
    lastPlain = host;
    return true;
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
    // An empty stored entry overrides a non-empty default here, which is how a preference switches
    // the server off.
    if (host.isEmpty())
        return host; // no such server
    // Thrown outside the try block on purpose: inside it, the catch for DataError would swallow
    // this error and quietly replace a mistyped host by the default.
    if (!isPlainHost(host))
        throw DataError("the audio host setting \"" + key.toStdString() + "\" is not a host name");
    return host;
}

// An absent entry gives the public address; an empty one switches the source off.
QString storedBaseUrl(const QString &key, const QString &fallback)
{
    try {
        return PreferenceStore::instance().getString(key).value_or(fallback);
    } catch (const DataError &) {
        return fallback; // as for the hosts: an unreadable file or another type counts as unset
    }
}

// A build configured before there were real sources may still carry the old placeholder
// hosts under the reserved example names: they are no server.
QString unlessPlaceholder(const QString &host)
{
    // The name must start the host or follow a dot: "audio.example.com:8080" gives an empty host,
    // while "myexample.com" is kept.
    static const QRegularExpression reserved(
        QStringLiteral(R"((^|\.)example\.(org|com|net)(:[0-9]+)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return reserved.match(host).hasMatch() ? QString() : host;
}

bool isTranslationFile(const AudioSettings &settings, bool isTranslation, bool ignoreSoundMode)
{
    return languageFor(settings.playingSoundMode, isTranslation, ignoreSoundMode)
           == AudioLanguage::Translation;
}

// Pads to three digits without ever cutting: 7 gives "007", 286 stays "286" and 1000 stays "1000".
QString padded(std::int64_t number)
{
    return QString::number(number).rightJustified(3, QLatin1Char('0'));
}

QString supportDirectory()
{
    const QString dir = appsupport::directory();
    // An empty folder would make the paths built from it relative to the working directory, so the
    // request stops here.
    if (dir.isEmpty())
        throw DataError("the application-support folder cannot be determined");
    return dir;
}

} // namespace

// Marks the interest as withdrawn before any listener runs, so a listener that asks withdrawn()
// gets true and one that calls withdraw() again returns at once.
void DownloadInterest::withdraw()
{
    if (m_withdrawn)
        return;
    m_withdrawn = true;
    // The listeners are moved to a local map first. A listener may then call forget() or
    // onWithdraw() without disturbing the map that the loop below is walking.
    const auto listeners = std::move(m_listeners);
    m_listeners.clear();
    for (const auto &[id, listener] : listeners)
        listener();
}

// Ids start at 1 and are not reused, so 0 never names a listener. A listener added after
// withdraw() is stored but not called, because a second withdraw() returns early; withdrawn()
// tells whether it is too late to register.
std::uint64_t DownloadInterest::onWithdraw(std::function<void()> listener)
{
    const std::uint64_t id = ++m_nextId;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

AudioSettings currentSettings()
{
    const SettingInfoPtr info = settingChangeNotifier().value();
    AudioSettings settings{settingdefaults::qari, settingdefaults::playingSoundMode, {}, {}};
    if (info) {
        settings.qari = info->qari;
        settings.playingSoundMode = info->playingSoundMode;
    }
    // The addresses are copied as stored, without a check. sourceSettings() checks them, so
    // reading the settings does not fail because of a badly typed address.
    settings.archiveUrl = storedBaseUrl(QStringLiteral("audioArchiveUrl"), defaultArchiveUrl);
    settings.fallbackUrl = storedBaseUrl(QStringLiteral("audioFallbackUrl"), defaultFallbackUrl);
    return settings;
}

QString checkedBaseUrl(const QString &value)
{
    // Checked for every file fetched, nearly always the same address: parsed once.
    thread_local QString lastValue, lastBase;
    // lastBase is empty until an address has been accepted, and a refused value throws before it
    // is stored. A bad address is thus parsed and refused again each time.
    if (!lastBase.isEmpty() && value == lastValue)
        return lastBase;
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        throw DataError("the audio base address \"" + value.toStdString()
                        + "\" is not an http or https address without user, query or fragment");
    QString base = url.toString(QUrl::FullyEncoded);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    lastValue = value;
    lastBase = base;
    return base;
}

QString sourceFolderName(const QString &checkedBase)
{
    // Every file of a source asks for the same name; the digest is made once.
    thread_local QString lastBase, lastName;
    if (!lastName.isEmpty() && checkedBase == lastBase)
        return lastName;
    const QUrl url(checkedBase);
    // port() is -1 when the address names none; only an explicit port enters the name.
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
    lastBase = checkedBase;
    lastName = readable + QLatin1Char('-') + QString::fromLatin1(digest);
    return lastName;
}

// With ignoreSoundMode the caller's flag alone decides and gives 1 or 2; otherwise the stored mode
// is passed through unchanged, whatever its value.
std::int64_t effectiveMode(std::int64_t playingSoundMode, bool isTranslation, bool ignoreSoundMode)
{
    if (ignoreSoundMode)
        return isTranslation ? 2 : 1;
    return playingSoundMode;
}

// Modes 1 and 2 fix the language and override isTranslation; any other mode leaves the choice to
// the flag. With mode 1 and isTranslation true the result is Recitation, but with ignoreSoundMode
// also set the mode becomes 2 and the result Translation. With mode 3 the flag decides.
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
    // Checked for every file of a set, nearly always the same key.
    thread_local QString lastPlain;
    if (!qari.isEmpty() && qari == lastPlain)
        return qari;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plain.match(qari).hasMatch())
        throw DataError("the reciter key \"" + qari.toStdString() + "\" is not a plain name");
    lastPlain = qari;
    return qari;
}

QString defaultRecitationHost()
{
    // The build's value cannot change while the program runs, so it is filtered once. Only this
    // default goes through unlessPlaceholder(); a host from the preferences does not.
    static const QString host = unlessPlaceholder(QStringLiteral(NORAVEL_RECITATION_HOST));
    return host;
}

QString defaultTranslationHost()
{
    static const QString host = unlessPlaceholder(QStringLiteral(NORAVEL_TRANSLATION_HOST));
    return host;
}

QString recitationHost()
{
    return configuredHost(QStringLiteral("recitationHost"), defaultRecitationHost());
}

QString translationHost()
{
    return configuredHost(QStringLiteral("translationHost"), defaultTranslationHost());
}

// Empty addresses stay empty and mean that the source is off; they must skip checkedBaseUrl(),
// which would refuse them. Both addresses are checked for either language.
SourceSettings sourceSettings(const AudioSettings &settings, bool translation)
{
    SourceSettings sources;
    sources.qari = settings.qari;
    sources.translation = translation;
    if (!settings.archiveUrl.isEmpty())
        sources.archiveUrl = checkedBaseUrl(settings.archiveUrl);
    if (!settings.fallbackUrl.isEmpty())
        sources.fallbackUrl = checkedBaseUrl(settings.fallbackUrl);
    // Only the host of the requested language is read, so a bad translation host does not stop a
    // recitation.
    if (translation)
        sources.translationHost = translationHost();
    else
        sources.recitationHost = recitationHost();
    return sources;
}

std::vector<AudioCandidate> candidates(const AudioSettings &settings, const Soureh &soureh,
                                       const SourehItem &item, bool isTranslation,
                                       bool ignoreSoundMode)
{
    // The sound mode is settled here; from this point on only the resulting language is passed
    // along.
    const bool translation = isTranslationFile(settings, isTranslation, ignoreSoundMode);
    return audioCandidates(sourceSettings(settings, translation), supportDirectory(), soureh, item);
}

namespace {

// Turns an empty list into an exception. Callers rely on that: getDownloadURL() and getFileURL()
// use front(), and getPlayingSource() needs at least one attempt to have an error to rethrow.
std::vector<AudioCandidate> someCandidates(const AudioSettings &settings, const Soureh &soureh,
                                           const SourehItem &item, bool isTranslation,
                                           bool ignoreSoundMode)
{
    std::vector<AudioCandidate> found =
        candidates(settings, soureh, item, isTranslation, ignoreSoundMode);
    if (found.empty())
        throw NoAudioSourceError(std::string("no audio source is configured for ")
                                 + (isTranslationFile(settings, isTranslation, ignoreSoundMode)
                                        ? std::string("the translation")
                                        : "the reciter \"" + settings.qari.toStdString() + "\""));
    return found;
}

// Returns the earliest candidate whose file is on disk, or null. The pointer leads into the
// caller's vector, so the vector must outlive it.
const AudioCandidate *cached(const std::vector<AudioCandidate> &found)
{
    for (const AudioCandidate &candidate : found) {
        if (QFileInfo(candidate.path).isFile())
            return &candidate;
    }
    return nullptr;
}

} // namespace

QString getDownloadURL(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                       bool isTranslation, bool ignoreSoundMode)
{
    return someCandidates(settings, soureh, item, isTranslation, ignoreSoundMode).front().url;
}

QString getFileURL(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                   bool isTranslation, bool ignoreSoundMode)
{
    // Kept in a named variable because the pointer from cached() refers to its elements.
    const auto found = someCandidates(settings, soureh, item, isTranslation, ignoreSoundMode);
    const AudioCandidate *present = cached(found);
    return present ? present->path : found.front().path;
}

bool fileExists(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                bool isTranslation, bool ignoreSoundMode)
{
    // Uses candidates() rather than someCandidates(), so a request without any source answers
    // false instead of throwing. The temporary list lives until the comparison is done.
    return cached(candidates(settings, soureh, item, isTranslation, ignoreSoundMode)) != nullptr;
}

void setAside(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    const QString aside = path + QStringLiteral(".unplayable");
    // QFile::rename() does not overwrite an existing file, so without this removal a second bad
    // copy would stay in place.
    QFile::remove(aside); // an earlier bad copy of the same ayah
    if (QFile::rename(path, aside))
        qCWarning(lcAudio,
                  "set aside %s, which the player could not play; the next play "
                  "downloads it again",
                  qPrintable(path));
    else
        qCWarning(lcAudio, "could not set aside the unplayable %s", qPrintable(path));
}

// Settings and shared pointers are taken by value, so they live in the coroutine across each
// co_await. The remote is only a reference and must outlive the task.
QCoro::Task<QString> getPlayingSource(QuranRemoteDataSource &remote, AudioSettings settings,
                                      bool isTranslation, ProgressCallback onReceiveProgress,
                                      SourehPtr soureh, SourehItemPtr item, bool ignoreSoundMode,
                                      InterestPtr interest, std::shared_ptr<CommitBatch> batch)
{
    if (!soureh || !item)
        throw DataError("no surah or ayah to play");
    const std::vector<AudioCandidate> found =
        someCandidates(settings, *soureh, *item, isTranslation, ignoreSoundMode);
    // Comes before any download: a file kept from a later source wins over fetching from the
    // first, and onReceiveProgress is then not called.
    if (const AudioCandidate *present = cached(found))
        co_return present->path;

    // Holds the earliest failure. If the first source answers 404 and the second 500, the caller
    // sees the 404.
    std::exception_ptr first;
    for (const AudioCandidate &candidate : found) {
        std::exception_ptr failure;
        try {
            const DownloadResponse response = co_await remote.downloadSound(
                candidate.url, candidate.path, onReceiveProgress, interest, batch);
            // Thrown inside the try block so that the handler below treats a bad status like any
            // other failed download and the next source gets its turn.
            if (response.statusCode != 200 && response.statusCode != 201)
                throw DownloadError(DownloadError::Kind::Other,
                                    "the audio server answered "
                                        + std::to_string(response.statusCode),
                                    response.statusCode);
            if (!QFileInfo(candidate.path).isFile())
                throw FileNotFoundError();
            co_return candidate.path;
        } catch (const DownloadError &e) {
            qCWarning(lcAudio, "%s", e.what());
            // A cancelled download ends the whole request; trying the next source would fetch a
            // file that nobody wants.
            if (e.kind() == DownloadError::Kind::Cancelled)
                throw;
            // Keeps the exception alive beyond the handler, so it can be rethrown after the loop.
            failure = std::current_exception();
        }
        if (!first)
            first = failure;
        // The interest may have been withdrawn while this source was failing for another reason,
        // so it is asked again before the next server is contacted.
        if (interest && interest->withdrawn())
            break;
    }
    // Never null here: the list is not empty, and each pass either leaves the function or records
    // a failure.
    std::rethrow_exception(first);
}

} // namespace audio
