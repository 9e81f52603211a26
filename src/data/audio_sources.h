#pragma once

#include "data/model/soureh.h"
#include "data/model/soureh_item.h"

#include <QString>

#include <cstdint>
#include <vector>

// Where recitation audio comes from. One table decides, for a reciter (or the translation)
// and an ayah, the addresses to try in order and the local file each of them fills:
//  - the original audio server (host entries "recitationHost" / "translationHost"), for the
//    translation and for reciter keys that the archive does not know ("torvani");
//  - the per-ayah archive (preference "audioArchiveUrl"): <archive>/<folder>/<sss><aaa>.mp3;
//  - the fallback archive (preference "audioFallbackUrl"), recitations only:
//    <fallback>/<bitrate>/<edition>/<global ayah number>.mp3.
// Every source keeps its files in a folder of its own inside the reciter's (or the
// translation's) folder, so a file of one source or reciter is never taken for another.
namespace audio {

struct Reciter {
    QString key;             // the stored "qari" value and the reciter's folder name
    QString name;            // Persian display name
    QString archiveFolder;   // folder on the archive
    QString fallbackEdition; // edition on the fallback archive; empty: none
    int fallbackBitrate = 0;
};

// The curated reciters, in the order the settings screen shows them.
const std::vector<Reciter> &reciters();
// Null when the key is not in the table.
const Reciter *findReciter(const QString &key);
// The reciter of a fresh installation.
QString defaultReciterKey();
// The key that means the original audio server, and its display name.
inline const QString serverReciterKey = QStringLiteral("torvani");
inline const QString serverReciterName = QStringLiteral("استاد Torvani");

// The archive's folder of the Persian translation read aloud.
inline const QString translationArchiveFolder =
    QStringLiteral("translations/Fooladvand_Hedayatfar_40Kbps");
inline const QString defaultArchiveUrl = QStringLiteral("https://everyayah.com/data/");
inline const QString defaultFallbackUrl =
    QStringLiteral("https://cdn.islamic.network/quran/audio/");

// 1 for 1:1 ... 6236 for 114:6; 0 when the surah or ayah is out of range.
int globalAyahNumber(std::int64_t surah, std::int64_t verse);

enum class SourceKind { Server, Archive, Fallback };

// One place a file can come from: its address and the local file it is kept in.
struct AudioCandidate {
    SourceKind kind;
    QString url;
    QString path; // native separators
};

struct SourceSettings {
    QString qari;
    bool translation = false;
    QString archiveUrl;      // checked base address or empty
    QString fallbackUrl;     // checked base address or empty
    QString recitationHost;  // plain host or empty
    QString translationHost; // plain host or empty
};

// The candidates in the order they are tried; empty when no source is configured for this
// language and reciter. `support` is the application-support folder. Throws DataError for a
// reciter key that is not a plain name.
std::vector<AudioCandidate> audioCandidates(const SourceSettings &settings, const QString &support,
                                            const Soureh &soureh, const SourehItem &item);

} // namespace audio
