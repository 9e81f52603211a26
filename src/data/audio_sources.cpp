/*
 * Decides which addresses can supply an ayah's audio, in which order, and which local file belongs
 * to each. audioCandidates() combines the checked settings with the reciter table and the ayah
 * numbering; it touches neither network nor disk. A translation can come from the server and the
 * archive, a reciter of the table from the archive and the fallback, and an unknown key from the
 * server alone. The table and the ayah counts are constant, so the remembered folder path is the
 * only changing state, one per thread.
 */
#include "data/audio_sources.h"

#include "data/audio_files.h"

#include <QDir>

#include <array>
#include <numeric>

namespace audio {
namespace {

// Ayahs per surah, for the fallback's numbering of all ayahs from 1 to 6236.
constexpr std::array<int, 114> ayahCounts = {
    7,   286, 200, 176, 120, 165, 206, 75, 129, 109, 123, 111, 43, 52, 99, 128, 111, 110, 98,
    135, 112, 78,  118, 64,  77,  227, 93, 88,  69,  60,  34,  30, 73, 54, 45,  83,  182, 88,
    75,  85,  54,  53,  89,  59,  37,  35, 38,  29,  18,  45,  60, 49, 62, 55,  78,  96,  29,
    22,  24,  13,  14,  11,  11,  18,  12, 12,  30,  52,  52,  44, 28, 28, 20,  56,  40,  31,
    50,  40,  46,  42,  29,  19,  36,  25, 22,  17,  19,  26,  30, 20, 15, 21,  11,  8,   8,
    19,  5,   8,   8,   11,  11,  8,   3,  9,   5,   4,   7,   3,  6,  3,  5,   4,   5,   6};

// Joins support folder, source folder and file name with native separators. The remembered path is
// reused only while both folder arguments are unchanged; an empty lastPath marks the first call on
// a thread.
QString inFolder(const QString &support, const QString &folder, const QString &name)
{
    // Every file of a set is in one or two folders: each is worked out once.
    thread_local QString lastSupport, lastFolder, lastPath;
    if (lastPath.isEmpty() || support != lastSupport || folder != lastFolder) {
        lastPath = QDir::toNativeSeparators(QDir(support).filePath(folder));
        lastSupport = support;
        lastFolder = folder;
    }
    return lastPath + QDir::separator() + name;
}

} // namespace

const std::vector<Reciter> &reciters()
{
    // The first row is also the default reciter, so reordering the rows changes
    // defaultReciterKey(). A key that is changed or removed here no longer matches stored
    // settings, and findReciter() then sends it to the server branch. An empty edition, as for
    // "mansoori", leaves the reciter without a fallback.
    static const std::vector<Reciter> table = {
        {QStringLiteral("alafasy"), QStringLiteral("مشاری راشد العفاسی"),
         QStringLiteral("Alafasy_128kbps"), QStringLiteral("ar.alafasy"), 128},
        {QStringLiteral("parhizgar"), QStringLiteral("شهریار پرهیزگار"),
         QStringLiteral("Parhizgar_48kbps"), QStringLiteral("ar.parhizgar"), 48},
        {QStringLiteral("mansoori"), QStringLiteral("کریم منصوری"),
         QStringLiteral("Karim_Mansoori_40kbps"), QString(), 0},
        {QStringLiteral("husary"), QStringLiteral("محمود خلیل الحصری"),
         QStringLiteral("Husary_128kbps"), QStringLiteral("ar.husary"), 128},
        {QStringLiteral("abdulbasit"), QStringLiteral("عبدالباسط عبدالصمد (ترتیل)"),
         QStringLiteral("Abdul_Basit_Murattal_192kbps"), QStringLiteral("ar.abdulbasitmurattal"),
         192},
        {QStringLiteral("minshawi"), QStringLiteral("محمد صدیق المنشاوی (ترتیل)"),
         QStringLiteral("Minshawy_Murattal_128kbps"), QStringLiteral("ar.minshawi"), 128},
    };
    return table;
}

const Reciter *findReciter(const QString &key)
{
    // The comparison is exact: "Alafasy" is not "alafasy" and counts as an unknown key. The
    // pointer returned stays valid, because the table is static and constant.
    for (const Reciter &reciter : reciters()) {
        if (reciter.key == key)
            return &reciter;
    }
    return nullptr;
}

QString defaultReciterKey()
{
    return reciters().front().key;
}

int globalAyahNumber(std::int64_t surah, std::int64_t verse)
{
    // The surah is checked before it is used as an index; the short-circuit order of these tests
    // matters.
    if (surah < 1 || surah > std::int64_t(ayahCounts.size()) || verse < 1
        || verse > ayahCounts[std::size_t(surah - 1)])
        return 0;
    // Adds up the surahs before this one, then the verse: 2:255 gives 7 + 255 = 262, and 3:5 gives
    // 7 + 286 + 5 = 298. For surah 1 the sum is empty and the verse itself is the result.
    return std::accumulate(ayahCounts.begin(), ayahCounts.begin() + (surah - 1), 0) + int(verse);
}

std::vector<AudioCandidate> audioCandidates(const SourceSettings &settings, const QString &support,
                                            const Soureh &soureh, const SourehItem &item)
{
    const QString name = getMp3FileName(soureh, item);
    std::vector<AudioCandidate> candidates;
    // The folder is named after the full base, including the reciter's or edition's part, so
    // another address gets another folder. The local name stays surah plus ayah even where the
    // remote one differs: 2:255 is fetched from the fallback as "262.mp3" and kept as
    // "002255.mp3".
    auto fromBase = [&](SourceKind kind, const QString &language, const QString &base,
                        const QString &remoteName) {
        candidates.push_back(
            {kind, base + remoteName,
             inFolder(support, language + QLatin1Char('/') + sourceFolderName(base), name)});
    };

    // The translation ignores the reciter key and the fallback address. The server is tried before
    // the archive, and its files lie directly in "translation", while the archive's lie in a
    // subfolder.
    if (settings.translation) {
        if (!settings.translationHost.isEmpty())
            candidates.push_back({SourceKind::Server,
                                  QStringLiteral("https://") + settings.translationHost
                                      + QStringLiteral("/quran/darvelintarjome/") + name,
                                  inFolder(support, QStringLiteral("translation"), name)});
        if (!settings.archiveUrl.isEmpty())
            fromBase(SourceKind::Archive, QStringLiteral("translation"),
                     settings.archiveUrl + translationArchiveFolder + QLatin1Char('/'), name);
        return candidates;
    }

    // Checked before the key enters any address or path; a bad key throws even when no source is
    // configured.
    const QString qari = checkedQari(settings.qari);
    const Reciter *reciter = findReciter(qari);
    if (!reciter) {
        // Keys the archive does not know are the original server's.
        if (!settings.recitationHost.isEmpty())
            candidates.push_back({SourceKind::Server,
                                  QStringLiteral("http://") + settings.recitationHost
                                      + QStringLiteral("/quran/") + qari + QLatin1Char('/') + name,
                                  inFolder(support, qari, name)});
        return candidates;
    }
    // Relies on the trailing slash that checkedBaseUrl() guarantees.
    if (!settings.archiveUrl.isEmpty())
        fromBase(SourceKind::Archive, qari,
                 settings.archiveUrl + reciter->archiveFolder + QLatin1Char('/'), name);
    // The number is 0 for an ayah outside the table. The fallback is then left out, since it
    // addresses files by this number alone, while the archive above is still offered.
    const int global = globalAyahNumber(soureh.id, item.verse);
    if (!settings.fallbackUrl.isEmpty() && !reciter->fallbackEdition.isEmpty() && global > 0)
        fromBase(SourceKind::Fallback, qari,
                 settings.fallbackUrl + QString::number(reciter->fallbackBitrate) + QLatin1Char('/')
                     + reciter->fallbackEdition + QLatin1Char('/'),
                 QString::number(global) + QStringLiteral(".mp3"));
    return candidates;
}

} // namespace audio
