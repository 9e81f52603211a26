/*
 * Keeps the visit history over one box for the whole process. init() opens the box and leaves it
 * in openedBox(); the first call of recentAyeManager() builds the single manager around it.
 */
#include "data/recent_aye_manager.h"

#include "common/exception.h"
#include "data/bookmark_manager.h"
#include "data/model/soureh_item_adapter.h"

namespace {
std::unique_ptr<RecentAyeManager> &instance()
{
    static std::unique_ptr<RecentAyeManager> manager;
    return manager;
}

std::shared_ptr<box::Box> &openedBox()
{
    static std::shared_ptr<box::Box> b;
    return b;
}
} // namespace

RecentAyeManager::RecentAyeManager(std::shared_ptr<box::Box> box) : m_box(std::move(box)) { }

QCoro::Task<> RecentAyeManager::init()
{
    auto b = savedaye::openBox(QStringLiteral("recent_aye"));
    openedBox() = b;
    // A manager that exists already is kept and given the new box, so references to it stay valid.
    if (instance())
        instance()->m_box = std::move(b);
    co_return;
}

RecentAyeManager &recentAyeManager()
{
    if (!instance()) {
        if (!openedBox())
            throw DataError("recentAyeManager is used before RecentAyeManager::init()");
        instance() = std::make_unique<RecentAyeManager>(openedBox());
    }
    return *instance();
}

QCoro::Task<std::uint32_t> RecentAyeManager::addToRecent(SourehItemPtr item)
{
    item->time = savedAyeTimeStamp();
    // The box gets its own copy, so stamping the same ayah again on a later visit leaves this
    // entry's time alone.
    co_return m_box->add(SourehItemAdapter::toValue(std::make_shared<SourehItem>(*item)));
}

QList<SourehItemPtr> RecentAyeManager::recentAye() const
{
    return savedaye::copiesOf(m_box->values(), true);
}

QCoro::Task<int> RecentAyeManager::clearAll()
{
    co_return int(m_box->clear());
}

QCoro::Task<> RecentAyeManager::closeBox()
{
    // A second call finds the box closed and does nothing.
    if (m_box && m_box->isOpen())
        m_box->close();
    co_return;
}
