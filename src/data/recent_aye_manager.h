#pragma once

#include "data/model/soureh_item.h"
#include "platform/box_store.h"

#include <QCoroTask>
#include <QList>

#include <cstdint>
#include <memory>

// The history of visited ayahs in the box "recent_aye": every visit is a new entry under the
// next automatic key, so the same ayah may appear many times. Listed newest first.
//
// Start-up calls RecentAyeManager::init() after BookmarkManager::init() (which sets up the
// box store); the application root calls closeBox() when it is torn down.
class RecentAyeManager {
public:
    explicit RecentAyeManager(std::shared_ptr<box::Box> box);

    // Opens "recent_aye". Needs BookmarkManager::init() to have run.
    static QCoro::Task<> init();

    // Stamps item->time with the current time (the caller's record changes too) and adds it;
    // completes with the new entry's key once it is on the disk.
    QCoro::Task<std::uint32_t> addToRecent(SourehItemPtr item);
    // Newest first. Each call hands out its own copies of the stored records.
    QList<SourehItemPtr> recentAye() const;
    // Empties the box; the next key is 0 again. Completes with the number of entries removed.
    QCoro::Task<int> clearAll();
    QCoro::Task<> closeBox();

    const std::shared_ptr<box::Box> &box() const { return m_box; }

private:
    friend RecentAyeManager &recentAyeManager();
    std::shared_ptr<box::Box> m_box;
};

// The process-wide instance over the box that init() opened; throws DataError before that.
RecentAyeManager &recentAyeManager();
