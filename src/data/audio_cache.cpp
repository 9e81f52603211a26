/*
 * Measures and deletes the folders of downloaded audio below the support folder, and puts sizes
 * and counts into Persian digits. cacheUsage() walks each known folder to build the list, and
 * deleteCache() accepts a key only if that same list holds it. The file system is the only state:
 * sizes are read afresh at each call and not remembered.
 */
#include "data/audio_cache.h"

#include "common/logging.h"
#include "data/audio_sources.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace audio {
namespace {

// A missing folder yields no files and so 0. No name filter applies, so the copies that setAside()
// renamed to ".unplayable" count too.
qint64 folderBytes(const QString &folder)
{
    qint64 total = 0;
    // Links are not followed: a link placed in the folder must not count, or be deleted, as
    // the folder's own.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Works on its own copy, one character for one: a digit keeps its distance from zero, so '4'
// becomes U+06F4, and '.' becomes the decimal separator U+066B.
QString persianDigits(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x06F0 + (c.unicode() - '0'));
        else if (c == QLatin1Char('.'))
            c = QChar(0x066B);
    }
    return text;
}

} // namespace

std::vector<CacheEntry> cacheUsage(const QString &support)
{
    std::vector<CacheEntry> entries;
    const QDir root(support);
    for (const Reciter &reciter : reciters())
        entries.push_back({reciter.key, reciter.name, folderBytes(root.filePath(reciter.key))});
    entries.push_back({translationCacheKey, QStringLiteral("ترجمه فارسی (فولادوند)"),
                       folderBytes(root.filePath(translationCacheKey))});
    if (QFileInfo(root.filePath(serverReciterKey)).isDir())
        entries.push_back(
            {serverReciterKey, serverReciterName, folderBytes(root.filePath(serverReciterKey))});
    return entries;
}

bool deleteCache(const QString &support, const QString &key)
{
    bool known = false;
    for (const CacheEntry &entry : cacheUsage(support))
        known = known || entry.key == key;
    // An empty support path would make QDir mean the current directory. A key outside the list,
    // such as "..", must not reach the recursive removal below.
    if (!known || support.isEmpty())
        return false;
    QDir folder(QDir(support).filePath(key));
    // A folder that was never created is already the wanted result, so it counts as success.
    if (!folder.exists())
        return true;
    const bool removed = folder.removeRecursively();
    if (removed)
        qCInfo(lcAudio, "deleted the downloaded audio in %s at the user's request",
               qPrintable(folder.path()));
    else
        qCWarning(lcAudio, "could not delete all of the downloaded audio in %s",
                  qPrintable(folder.path()));
    return removed;
}

QString persianSize(qint64 bytes)
{
    constexpr qint64 kb = 1024;
    constexpr qint64 mb = 1024 * kb;
    if (bytes <= 0)
        return persianDigits(QStringLiteral("0"));
    constexpr qint64 gb = 1024 * mb;
    // Kilobytes are rounded up, so a small file does not show as zero: 1 byte gives 1 and 1025
    // bytes give 2.
    if (bytes < mb)
        return persianDigits(QString::number((bytes + kb - 1) / kb)) + QStringLiteral(" کیلوبایت");
    if (bytes < gb)
        return persianDigits(QString::number(double(bytes) / mb, 'f', 1))
               + QStringLiteral(" مگابایت");
    return persianDigits(QString::number(double(bytes) / gb, 'f', 1)) + QStringLiteral(" گیگابایت");
}

QString persianCount(qint64 n)
{
    return persianDigits(QString::number(n));
}

} // namespace audio
