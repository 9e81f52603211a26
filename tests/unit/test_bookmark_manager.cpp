/*
 * Tests the bookmark manager on a real box file in a temporary support folder, from time stamps to
 * restarts and unreadable entries. Each test gets a new folder with an opened box, and the box is
 * closed before the folder goes. The manager is reached through bookmarkManager(), which throws
 * until init() has run, and asynchronous calls are awaited so that their effect can be checked
 * straight afterwards. Some tests compare file sizes or write the file by hand, and so depend on
 * the frame layout of the box format.
 */
#include "data/bookmark_manager.h"
#include "data/model/soureh_item_adapter.h"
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

// Records differ only in id and tr. The time is left unset, so a value found there later was put
// by bookmark().
SourehItemPtr ayah(std::int64_t id, const QString &tr = QStringLiteral("tr"))
{
    auto a = std::make_shared<SourehItem>();
    a->id = id;
    a->arabic = QStringLiteral(u"قُلْ");
    a->chapter = 112;
    a->verse = 1;
    a->juz = 30;
    a->hizb = 60;
    a->page = 604;
    a->tr = tr;
    a->talighe = QStringLiteral(u"پانویس");
    a->search = QStringLiteral(u"قل");
    return a;
}

QList<std::int64_t> ids(const QList<SourehItemPtr> &items)
{
    QList<std::int64_t> out;
    for (const auto &a : items)
        out.push_back(a->id);
    return out;
}

// A new QFileInfo each time, because one that is kept may cache the size.
qint64 fileSize(const QString &name)
{
    return QFileInfo(appsupport::filePath(name)).size();
}
} // namespace

class TestBookmarkManager : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempAppSupport> m_support;

private Q_SLOTS:
    // Before any init(): nothing has opened the boxes yet in this process.
    void initTestCase()
    {
        QVERIFY_THROWS_EXCEPTION(DataError, bookmarkManager());
        QVERIFY_THROWS_EXCEPTION(DataError, recentAyeManager());
    }

    void init()
    {
        m_support = std::make_unique<testsupport::TempAppSupport>();
        await(BookmarkManager::init());
    }
    void cleanup()
    {
        // Needs the folder of the box file, so it runs before the reset. Tests that end with a
        // closed box can still come here, as a second close does nothing.
        await(bookmarkManager().closeBox());
        m_support.reset();
    }

    // A stamp is weekday, day, month and year of the Persian calendar, then the time. The day is
    // padded to two digits but hour and minute are not: 9:05 becomes ٩:٥. The date uses Persian
    // digits and the time Arabic ones, and two spaces stand between month and year.
    void timeStamp_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("example") << QDateTime(QDate(2024, 3, 21), QTime(9, 5))
                                 << QStringLiteral(u"پنج شنبه ۰۲ فروردین  ۱۴۰۳ - ٩:٥");
        QTest::newRow("sunday afternoon") << QDateTime(QDate(2024, 3, 24), QTime(14, 7))
                                          << QStringLiteral(u"یکشنبه ۰۵ فروردین  ۱۴۰۳ - ١٤:٧");
        // 1403 has 30 days in its last month, so 20 March 2025 still belongs to it; the next row
        // is the day after and starts 1404.
        QTest::newRow("last day of a leap year")
            << QDateTime(QDate(2025, 3, 20), QTime(23, 59))
            << QStringLiteral(u"پنج شنبه ۳۰ اسفند  ۱۴۰۳ - ٢٣:٥٩");
        QTest::newRow("nowruz") << QDateTime(QDate(2025, 3, 21), QTime(0, 0))
                                << QStringLiteral(u"جمعه ۰۱ فروردین  ۱۴۰۴ - ٠:٠");
        QTest::newRow("mehr, saturday") << QDateTime(QDate(2024, 10, 12), QTime(10, 30))
                                        << QStringLiteral(u"شنبه ۲۱ مهر  ۱۴۰۳ - ١٠:٣٠");
        QTest::newRow("monday in dey") << QDateTime(QDate(2024, 12, 30), QTime(7, 0))
                                       << QStringLiteral(u"دوشنبه ۱۰ دی  ۱۴۰۳ - ٧:٠");
        QTest::newRow("tuesday in ordibehesht")
            << QDateTime(QDate(2024, 5, 14), QTime(12, 1))
            << QStringLiteral(u"سه شنبه ۲۵ اردیبهشت  ۱۴۰۳ - ١٢:١");
        QTest::newRow("wednesday in abaan") << QDateTime(QDate(2024, 11, 20), QTime(20, 45))
                                            << QStringLiteral(u"چهارشنبه ۳۰ ابان  ۱۴۰۳ - ٢٠:٤٥");
    }
    void timeStamp()
    {
        QFETCH(QDateTime, local);
        QFETCH(QString, stamp);
        QCOMPARE(savedAyeTimeStamp(local), stamp);
    }

    void initOpensBoxInSupportFolder()
    {
        QVERIFY(QFile::exists(appsupport::filePath("bookmarked_aye.vesk")));
        QVERIFY(QFile::exists(appsupport::filePath("bookmarked_aye.lock")));
        await(bookmarkManager().closeBox());
        QVERIFY(!QFile::exists(appsupport::filePath("bookmarked_aye.lock")));
        await(bookmarkManager().closeBox()); // closing twice does nothing
    }

    void bookmarkStampsAndReplaces()
    {
        BookmarkManager &m = bookmarkManager();
        auto first = ayah(6, "first");
        await(m.bookmark(first));
        QVERIFY(first->time.has_value()); // the caller's record is stamped too
        // Found by id: this is a new record whose tr differs from the stored one.
        QVERIFY(m.isBookmarked(*ayah(6)));
        QVERIFY(!m.isBookmarked(*ayah(7)));

        auto second = ayah(6, "second");
        second->time = QStringLiteral("old");
        await(m.bookmark(second));
        QVERIFY(second->time != QStringLiteral("old"));
        // The stored entry must still read "second" below, so it may not share this object.
        second->tr = QStringLiteral("changed by the caller afterwards");
        const auto stored = m.bookmarks();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0]->tr, QStringLiteral("second"));
        QCOMPARE(stored[0]->time, second->time);
        QCOMPARE(stored[0]->talighe, QStringLiteral(u"پانویس"));
    }

    void unBookmarkWritesOnlyForLiveKeys()
    {
        BookmarkManager &m = bookmarkManager();
        await(m.bookmark(ayah(1)));
        const qint64 size = fileSize("bookmarked_aye.vesk");
        await(m.unBookmark(ayah(2)));
        QCOMPARE(fileSize("bookmarked_aye.vesk"), size);
        await(m.unBookmark(ayah(1)));
        // A removal is a frame with a key and no value: 4 bytes of length, 5 of key and 4 of
        // checksum make 13.
        QCOMPARE(fileSize("bookmarked_aye.vesk"), size + 13);
        QVERIFY(!m.isBookmarked(*ayah(1)));
        QVERIFY(m.bookmarks().isEmpty());
    }

    void restartListsInAyahOrder()
    {
        // Added out of order, so that the sorted result after reopening comes from the box and not
        // from the calls.
        for (std::int64_t id : {300, 2, 6236, 17})
            await(bookmarkManager().bookmark(ayah(id)));
        await(bookmarkManager().unBookmark(ayah(17)));
        await(bookmarkManager().closeBox());
        await(BookmarkManager::init());
        QCOMPARE(ids(bookmarkManager().bookmarks()), (QList<std::int64_t>{2, 300, 6236}));
        QVERIFY(bookmarkManager().bookmarks()[0]->time.has_value());
    }

    void closedBoxFails()
    {
        await(bookmarkManager().closeBox());
        QVERIFY_THROWS_EXCEPTION(box::BoxError, await(bookmarkManager().bookmark(ayah(1))));
        QVERIFY_THROWS_EXCEPTION(box::BoxError, await(bookmarkManager().unBookmark(ayah(1))));
        QVERIFY_THROWS_EXCEPTION(box::BoxError, bookmarkManager().isBookmarked(*ayah(1)));
        QVERIFY_THROWS_EXCEPTION(box::BoxError, bookmarkManager().bookmarks());
    }

    // A stored ayah that cannot be built, or an entry that is no ayah at all, stops start-up
    // and leaves the file for the user to keep.
    void unreadableEntryFailsInit_data()
    {
        QTest::addColumn<QByteArray>("value");
        // record of type 0 holding only field 0
        QTest::newRow("record without fields 1-9") << QByteArray::fromHex("2001"
                                                                          "00"
                                                                          "01000000000000f03f");
        QTest::newRow("text instead of a record") << QByteArray::fromHex("0401000000"
                                                                         "78");
    }
    void unreadableEntryFailsInit()
    {
        QFETCH(QByteArray, value);
        await(bookmarkManager().closeBox());
        // Four bytes are held for the length, then comes an integer key: kind 0 and the number 1.
        // The text row adds 6 bytes of value, so the frame has 15 bytes here and 19 with the
        // checksum, and 19 goes into the length.
        QByteArray frame = QByteArray::fromHex("00000000"
                                               "0001000000")
                           + value;
        const quint32 len = quint32(frame.size() + 4);
        for (int i = 0; i < 4; ++i)
            frame[i] = char(len >> (8 * i));
        // The checksum is taken after the length is filled in, as it covers it. It has to be
        // right, or the entry would count as damage and be cut instead of refused.
        const quint32 crc = box::crc32Of(std::span(
            reinterpret_cast<const std::uint8_t *>(frame.constData()), std::size_t(frame.size())));
        for (int i = 0; i < 4; ++i)
            frame += char(crc >> (8 * i));
        QFile f(appsupport::filePath("bookmarked_aye.vesk"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(frame);
        f.close();
        QVERIFY_THROWS_EXCEPTION(DataError, await(BookmarkManager::init()));
        QCOMPARE(fileSize("bookmarked_aye.vesk"), qint64(frame.size()));
        QVERIFY(!QFile::exists(appsupport::filePath("bookmarked_aye.lock")));
        // Without this the unreadable entry would stop the init() below as well.
        QFile::remove(appsupport::filePath("bookmarked_aye.vesk"));
        await(BookmarkManager::init()); // for cleanup()
    }

    void adapterEquality()
    {
        QVERIFY(SourehItemAdapter() == SourehItemAdapter());
        // Equal objects must have equal hashes; the value is that of the integer 0.
        QCOMPARE(std::hash<SourehItemAdapter>()(SourehItemAdapter()), std::hash<int>()(0));
    }
};

QTEST_GUILESS_MAIN(TestBookmarkManager)
#include "test_bookmark_manager.moc"
