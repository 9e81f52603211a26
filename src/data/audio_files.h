#pragma once

#include "data/model/soureh.h"
#include "data/model/soureh_item.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>

class QuranRemoteDataSource;

// Recitation audio: file names, the local layout under the application-support folder,
// the download addresses and the language a request means. QuranRepository's audio
// operations forward here.
namespace audio {

// bytes received so far; total size, -1 when unknown.
using ProgressCallback = std::function<void(std::int64_t received, std::int64_t total)>;

// The settings that decide which file a request means and where it comes from. Taken once
// per operation, so a setting saved while a download runs cannot make its result point at
// another file.
struct AudioSettings {
    QString qari;
    std::int64_t playingSoundMode = 1;
    // Base addresses as stored (empty: none); see recitationBaseUrl.
    QString recitationBaseUrl;
    QString translationBaseUrl;
};

// The reciter and mode of the current settings record (the defaults while none has been
// loaded yet), and the base addresses of the preference store.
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

// Host names ("name" or "name:port") of the audio server: the preference entries
// "recitationHost" / "translationHost" when present, else the build's defaults. Read anew
// at every call; a value that is not a plain host throws DataError.
QString recitationHost();
QString translationHost();
QString defaultRecitationHost();
QString defaultTranslationHost();

// Base addresses: the preference entries "recitationBaseUrl" / "translationBaseUrl". When
// one is set (not empty) it is the whole address before the file name of that language, in
// place of the host entries, and its files are kept in a folder of their own inside the
// language folder, so that files of two sources never mix. Only http and https addresses
// with a host and without user, password, query or fragment are accepted; checkedBaseUrl
// gives the value with a trailing '/', or throws DataError.
QString checkedBaseUrl(const QString &value);
// The folder name of a base address: readable, and distinct for distinct addresses.
QString sourceFolderName(const QString &checkedBase);

// "http://<recitation host>/quran/<qari>/<name>" or
// "https://<translation host>/quran/darvelintarjome/<name>", or <base address><name>.
QString getDownloadURL(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                       bool isTranslation, bool ignoreSoundMode);

// The folder of a language: <support>/<qari> or <support>/translation, and below it
// <source folder> when the language has a base address; native separators. Throws
// DataError when the application-support folder cannot be determined.
QString audioFolder(const AudioSettings &settings, bool isTranslation, bool ignoreSoundMode);

// <folder>/<file name>, native separators; asks for the application-support folder anew.
QString getFileURL(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                   bool isTranslation, bool ignoreSoundMode);

// Whether a file exists at getFileURL's path. Whatever its content: a complete download is
// the only thing ever placed there. Anything else there (a folder) counts as missing.
bool fileExists(const AudioSettings &settings, const Soureh &soureh, const SourehItem &item,
                bool isTranslation, bool ignoreSoundMode);

// The local path of the ayah's audio, downloaded first when missing. Throws DownloadError
// (connection error, time-out, other; a status other than 200/201 is "other"),
// FileNotFoundError when a download that reported success left no file, DataError for the
// file system and bad settings.
QCoro::Task<QString> getPlayingSource(QuranRemoteDataSource &remote, AudioSettings settings,
                                      bool isTranslation, ProgressCallback onReceiveProgress,
                                      SourehPtr soureh, SourehItemPtr item,
                                      bool ignoreSoundMode = false);

} // namespace audio
