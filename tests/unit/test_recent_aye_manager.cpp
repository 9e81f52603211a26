/*
 * Runs the store of recently visited ayahs against real box files in a temporary application
 * folder. Before each test, init() makes a fresh folder and opens the bookmark and recents boxes,
 * and cleanup() closes both before the folder object goes. The tests add items made by ayah(),
 * then check the returned keys, the listing order and the file, in one case after restart().
 */
#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "platform/app_support.h"
#include "support/test_support.h"

#include <QFile>
#include <QtTest>

#include <QCoroTask>

#include <exception>
#include <optional>

namespace {
using testsupport::await;

SourehItemPtr ayah(std::int64_t id)
{
    auto a = std::make_shared<SourehItem>();
    a->id = id;
    a->arabic = QStringLiteral(u"وَالْعَصْرِ");
    a->chapter = 103;
    a->verse = 1;
    a->juz = 30;
    a->hizb = 60;
    a->page = 601;
    a->tr = QStringLiteral(u"سوگند به عصر");
    a->search = QStringLiteral(u"والعصر");
    return a;
}

QList<std::int64_t> ids(const QList<SourehItemPtr> &items)
{
    QList<std::int64_t> out;
    for (const auto &a : items)
        out.push_back(a->id);
    return out;
}
} // namespace

class TestRecentAyeManager : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempAppSupport> m_support;

    // m_support is left alone, so both boxes reopen on the same files and whatever is listed
    // afterwards was read back from disk.
    static void restart()
    {
        await(recentAyeManager().closeBox());
        await(bookmarkManager().closeBox());
        await(BookmarkManager::init());
        await(RecentAyeManager::init());
    }

private Q_SLOTS:
    void init()
    {
        m_support = std::make_unique<testsupport::TempAppSupport>();
        await(BookmarkManager::init());
        await(RecentAyeManager::init());
    }
    void cleanup()
    {
        await(recentAyeManager().closeBox());
        await(bookmarkManager().closeBox());
        m_support.reset();
    }

    void everyVisitIsNewEntryNewestFirst()
    {
        RecentAyeManager &m = recentAyeManager();
        auto same = ayah(6222);
        for (std::uint32_t expected : {0u, 1u, 2u})
            QCOMPARE(await(m.addToRecent(same)), expected);
        // ayah() leaves the time unset, so the value seen here was written by addToRecent() into
        // the caller's own object.
        QVERIFY(same->time.has_value());
        QCOMPARE(await(m.addToRecent(ayah(9))), 3u);
        QCOMPARE(ids(m.recentAye()), (QList<std::int64_t>{9, 6222, 6222, 6222}));
        QCOMPARE(m.recentAye()[1]->time, same->time);
        QVERIFY(QFile::exists(appsupport::filePath("recent_aye.vesk")));
    }

    void clearAllStartsKeysAgain()
    {
        RecentAyeManager &m = recentAyeManager();
        for (int id : {5, 6, 7})
            await(m.addToRecent(ayah(id)));
        QCOMPARE(await(m.clearAll()), 3);
        QVERIFY(m.recentAye().isEmpty());
        // QFileInfo also gives size 0 for a file that does not exist, so this holds whether the
        // box is emptied or removed.
        QCOMPARE(QFileInfo(appsupport::filePath("recent_aye.vesk")).size(), 0);
        QCOMPARE(await(m.addToRecent(ayah(8))), 0u);
        QCOMPARE(await(m.clearAll()), 1);
        QCOMPARE(await(m.clearAll()), 0);
    }

    void restartKeepsOrderAndNextKey()
    {
        for (int id : {40, 3, 500, 3})
            await(recentAyeManager().addToRecent(ayah(id)));
        restart();
        QCOMPARE(ids(recentAyeManager().recentAye()), (QList<std::int64_t>{3, 500, 3, 40}));
        // The four earlier visits took keys 0 to 3, and the count goes on from there after
        // reopening.
        QCOMPARE(await(recentAyeManager().addToRecent(ayah(1))), 4u);
        // the two boxes are separate: recents are not bookmarks
        QVERIFY(bookmarkManager().bookmarks().isEmpty());
    }

    void closedBoxFails()
    {
        await(recentAyeManager().closeBox());
        QVERIFY_THROWS_EXCEPTION(box::BoxError, await(recentAyeManager().addToRecent(ayah(1))));
        QVERIFY_THROWS_EXCEPTION(box::BoxError, await(recentAyeManager().clearAll()));
        // No await here: recentAye() is a plain call and throws directly.
        QVERIFY_THROWS_EXCEPTION(box::BoxError, recentAyeManager().recentAye());
    }
};

QTEST_GUILESS_MAIN(TestRecentAyeManager)
#include "test_recent_aye_manager.moc"
