#pragma once

#include "data/audio_sources.h"
#include "data/model/soureh.h"
#include "data/model/soureh_item.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CommitBatch;
class QuranRemoteDataSource;

// Recitation audio: file names, the language a request means, the sources of the current
// settings and the local file of an ayah. QuranRepository's audio operations forward here.
namespace audio {

// bytes received so far; total size, -1 when unknown.
using ProgressCallback = std::function<void(std::int64_t received, std::int64_t total)>;

// Whether whoever asked for a file still wants it. A download that nobody wants any more is
// aborted. GUI thread only.
class DownloadInterest {
public:
    bool withdrawn() const { return m_withdrawn; }
    // Calls the listeners once.
    void withdraw();
    std::uint64_t onWithdraw(std::function<void()> listener);
    void forget(std::uint64_t id) { m_listeners.erase(id); }

private:
    bool m_withdrawn = false;
    std::uint64_t m_nextId = 0;
    std::map<std::uint64_t, std::function<void()>> m_listeners;
};
// Null: wanted until the download ends.
using InterestPtr = std::shared_ptr<DownloadInterest>;

// The settings that decide which file a request means and where it comes from. Taken once
// per operation, so a setting saved while a download runs cannot make its result point at
// another file. The host entries of the original server are read at every call.
struct AudioSettings {
    QString qari;
    std::int64_t playingSoundMode = 1;
    // Base addresses as stored (empty: that source is off).
    QString archiveUrl;
    QString fallbackUrl;
};

// The reciter and mode of the current settings record (the defaults while none has been
// loaded yet), and the archive addresses of the preference store ("audioArchiveUrl",
// "audioFallbackUrl"; the public archives when absent, off when empty).
AudioSettings currentSettings();

enum class AudioLanguage { Recitation, Translation };

std::int64_t effectiveMode(std::int64_t playingSoundMode, bool isTranslation, bool ignoreSoundMode);
AudioLanguage languageFor(std::int64_t playingSoundMode, bool isTranslation, bool ignoreSoundMode);

// "001001.mp3": surah and ayah, three digits each (more when larger). The surah is the one
// passed in, not the ayah's chapter.
QString getMp3FileName(const Soureh &soureh, const SourehItem &item);

// The reciter key goes into a folder name and an address, so only a plain name is
// accepted (letters, digits, '-', '_'); anything else throws DataError.
QString checkedQari(const QString &qari);

// Host names ("name" or "name:port") of the original audio server: the preference entries
// "recitationHost" / "translationHost" when present, else the build's defaults (empty: no
// such server). A value that is not a plain host throws DataError.
QString recitationHost();
QString translationHost();
QString defaultRecitationHost();
QString defaultTranslationHost();

// An http or https address with a host and without user, password, query or fragment,
// with a trailing '/'; anything else throws DataError.
QString checkedBaseUrl(const QString &value);
// The folder name of a source's base address: readable, and distinct for distinct
// addresses.
QString sourceFolderName(const QString &checkedBase);

// The sources of one language under these settings: the checked base addresses and the
// original server's host. Throws DataError for bad settings.
SourceSettings sourceSettings(const AudioSettings &settings, bool translation);

// The sources of a request in the order they are tried, each with its local file. Empty
// when none is configured. Throws DataError for bad settings or an unknown support folder.
std::vector<AudioCandidate> candidates(const AudioSettings &settings, const Soureh &soureh,
                                       const SourehItem &item, bool isTranslation,
                                       bool ignoreSoundMode);

// The first source's address; throws NoAudioSourceError when there is none.
QString getDownloadURL(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                       bool isTranslation, bool ignoreSoundMode);

// The local file: the first source's that exists, else the first source's; native
// separators. Throws NoAudioSourceError when there is no source.
QString getFileURL(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                   bool isTranslation, bool ignoreSoundMode);

// Whether any source's file exists. Only checked downloads are ever placed there. Anything
// else there (a folder) counts as missing.
bool fileExists(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                bool isTranslation, bool ignoreSoundMode);

// Moves a file the player could not play out of the way (beside it, with the suffix
// ".unplayable"), so the next request downloads it again. Says on the console what it did.
void setAside(const QString &path);

// The local path of the ayah's audio. A file kept from any of the request's sources is used;
// otherwise the sources are tried in order, each failure of a download moving on to the next.
// Throws NoAudioSourceError without sources; otherwise the first source's DownloadError when
// all fail (Cancelled when nobody wants the file any more), AudioStorageError when the file
// cannot be written, FileNotFoundError when a download that reported success left no file,
// DataError for bad settings. A batch commits the downloaded file with others (CommitBatch).
QCoro::Task<QString> getPlayingSource(QuranRemoteDataSource &remote, AudioSettings settings,
                                      bool isTranslation, ProgressCallback onReceiveProgress,
                                      SourehPtr soureh, SourehItemPtr item,
                                      bool ignoreSoundMode = false, InterestPtr interest = {},
                                      std::shared_ptr<CommitBatch> batch = {});

} // namespace audio
