#pragma once

#include <QString>

#include <vector>

// The downloaded audio as the user sees it: one entry per reciter of the table (and the
// original server's reciter, and the translation) with the bytes kept in its folder of the
// support folder, and the deletion of one folder at the user's request. Nothing here runs on
// its own: the program never deletes a complete file by itself.
namespace audio {

struct CacheEntry {
    QString key;  // the folder's name: a reciter key or "translation"
    QString name; // Persian, as the settings screen shows it
    qint64 bytes = 0;
};

inline const QString translationCacheKey = QStringLiteral("translation");

// Every reciter of the table and the translation, in that order, then the original server's
// reciter when its folder exists; sizes of every file under each folder (0 when absent).
std::vector<CacheEntry> cacheUsage(const QString &support);

// Removes the folder of one entry of cacheUsage() with all its files. False for a key that
// is not one of them, or when something could not be removed (what could is gone).
bool deleteCache(const QString &support, const QString &key);

// "۱٫۴ گیگابایت", "۱۲٫۴ مگابایت", "۸۰۰ کیلوبایت", "۰": Persian digits, one decimal place
// from a megabyte on.
QString persianSize(qint64 bytes);
// "۵۶۴": a count in Persian digits.
QString persianCount(qint64 n);

} // namespace audio
