#pragma once

#include "data/model/soureh_item.h"
#include "platform/box_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>

#include <memory>

// The reader's bookmarks: one entry per ayah in the box "bookmarked_aye", keyed by the
// ayah's id, listed in Quran order.
//
// Start-up calls BookmarkManager::init() and then RecentAyeManager::init(), awaiting each,
// before the first screen; the application root calls closeBox() on both when it is torn
// down. Writes complete once their frame is synced to the disk; reads answer from memory.
// Everything runs on the GUI thread.
class BookmarkManager {
public:
    explicit BookmarkManager(std::shared_ptr<box::Box> box);

    // Creates the application-support folder if needed, makes it the box store's home,
    // registers SourehItemAdapter and opens "bookmarked_aye". Calling it again after
    // closeBox() reopens the box under the same bookmarkManager().
    static QCoro::Task<> init();

    // Stamps item->time with the current time (the caller's record changes too) and stores
    // it, replacing an earlier bookmark of the same ayah.
    QCoro::Task<> bookmark(SourehItemPtr item);
    // Writes nothing when the ayah is not bookmarked.
    QCoro::Task<> unBookmark(SourehItemPtr item);
    bool isBookmarked(const SourehItem &item) const;
    // Ascending ayah id. Each call hands out its own copies of the stored records.
    QList<SourehItemPtr> bookmarks() const;
    QCoro::Task<> closeBox();

    const std::shared_ptr<box::Box> &box() const { return m_box; }

private:
    friend BookmarkManager &bookmarkManager();
    std::shared_ptr<box::Box> m_box;
};

// The process-wide instance over the box that init() opened; throws DataError before that.
BookmarkManager &bookmarkManager();

// The stamp stored in SourehItem::time: Jalali date with its weekday and month names, then
// the hour and minute, e.g. "پنج شنبه ۰۲ فروردین  ۱۴۰۳ - ٩:٥".
QString savedAyeTimeStamp(const QDateTime &local = QDateTime::currentDateTime());

namespace savedaye {
// Shared by both managers: the key of an ayah id, and the records handed out by reads.
std::uint32_t keyOf(const SourehItem &item);
QList<SourehItemPtr> copiesOf(const std::vector<box::BoxValue> &values, bool newestFirst);
std::shared_ptr<box::Box> openBox(const QString &name);
} // namespace savedaye
