// What the reader is told when a saved ayah could not be written, and when start-up had to
// repair a box of saved ayahs.

#include "common/exception.h"
#include "common/helper_methods.h"
#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "data/saved_aye_notices.h"
#include "platform/box_format.h"
#include "support/test_support.h"
#include "ui/widgets/aye_actions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>

namespace {
using testsupport::await;

SourehItemPtr ayah(std::int64_t id)
{
    auto a = std::make_shared<SourehItem>();
    a->id = id;
    a->arabic = QStringLiteral(u"وَالْعَصْرِ");
    a->chapter = 103;
    a->verse = id;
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

const QString diskFull = QStringLiteral("جای خالی روی دیسک نمانده است.");
const QString notWritable =
    QStringLiteral("پوشهٔ داده‌های برنامه نوشتنی نیست.");
} // namespace

class TestSavedAyeNotices : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempAppSupport> m_support;

    static void openStores()
    {
        await(BookmarkManager::init());
        await(RecentAyeManager::init());
    }
    static void closeStores()
    {
        await(recentAyeManager().closeBox());
        await(bookmarkManager().closeBox());
    }

private Q_SLOTS:
    void init()
    {
        m_support = std::make_unique<testsupport::TempAppSupport>();
        QVERIFY(QDir().mkpath(m_support->file({})));
    }
    void cleanup()
    {
        try {
            closeStores();
        } catch (const DataError &) { // a test that failed before opening them
        }
        m_support.reset();
    }

    // A full disk for real: both box files are the device that is always full.
    void fullDiskIsNamedAndLogged()
    {
        for (const char *name : {"bookmarked_aye.vesk", "recent_aye.vesk"})
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), m_support->file(name)));
        openStores();

        // The row's action, as the ayah options call it: the snack bar says why.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^bookmarking failed: .*No space left on device"));
        AyeActions actions;
        QSignalSpy changed(&actions, &AyeActions::bookmarksChanged);
        actions.bookmark(SourehItemRef(ayah(1)));
        QTRY_COMPARE(SnackBarQueue::instance().current(),
                     QStringLiteral("آیه نشان نشد. ") + diskFull);
        QVERIFY(!bookmarkManager().isBookmarked(*ayah(1)));
        QCOMPARE(changed.count(), 0);

        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^adding a recent ayah failed: .*No space left on device"));
        QString message;
        try {
            await(recentAyeManager().addToRecent(ayah(2)));
        } catch (const std::exception &e) {
            message = savedaye::reportWriteFailure(savedaye::Write::Recent, e);
        }
        QCOMPARE(message, QStringLiteral("آیه در مشاهدات اخیر ذخیره نشد. ") + diskFull);
        QVERIFY(recentAyeManager().recentAye().isEmpty());
    }

    // Causes that cannot be made for real here (the tests may run as root).
    void otherCauses_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("code"); // 0: no file concerned
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only disk")
            << int(savedaye::Write::UnBookmark) << EROFS
            << QStringLiteral("آیه از نشان شده ها حذف نشد. ") + notWritable;
        QTest::newRow("no permission")
            << int(savedaye::Write::Recent) << EACCES
            << QStringLiteral("آیه در مشاهدات اخیر ذخیره نشد. ") + notWritable;
        // Any other cause: the words the reader already knows from before.
        QTest::newRow("bad handle, bookmark")
            << int(savedaye::Write::Bookmark) << EBADF << QStringLiteral("خطایی رخ داده است");
        QTest::newRow("closed box, recent") << int(savedaye::Write::Recent) << 0
                                            << QStringLiteral("آیه در مشاهدات اخیر ذخیره نشد.");
    }
    void otherCauses()
    {
        QFETCH(int, write);
        QFETCH(int, code);
        QFETCH(QString, message);
        const box::BoxError error = code ? box::BoxError("cannot write x", FileFault{"x", code})
                                         : box::BoxError("box is closed");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(" failed: (cannot write x|box is "
                                                              "closed)$"));
        QCOMPARE(savedaye::reportWriteFailure(savedaye::Write(write), error), message);
    }

    // Start-up asks for one sentence when either box had to be repaired at its opening.
    void repairAtOpeningIsNoticed()
    {
        openStores();
        for (std::int64_t id : {1, 2, 3})
            await(bookmarkManager().bookmark(ayah(id)));
        closeStores();
        openStores();
        QCOMPARE(savedaye::repairNotice(), QString());
        closeStores();

        // Three frames of nearly the same size: the middle of the file is inside the second.
        QFile box(m_support->file(QStringLiteral("bookmarked_aye.vesk")));
        QVERIFY(box.open(QIODevice::ReadWrite));
        const qint64 middle = box.size() / 2;
        QVERIFY(box.seek(middle));
        QVERIFY(box.write("\xde\xad\xbe\xef", 4) == 4);
        box.close();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^box \"bookmarked_aye\": cut "));
        openStores();
        QCOMPARE(ids(bookmarkManager().bookmarks()), (QList<std::int64_t>{1, 3}));
        QCOMPARE(
            savedaye::repairNotice(),
            QStringLiteral(
                "برخی از آیه‌های ذخیره‌شده آسیب دیده بودند؛ آیه‌های سالم "
                "بازیابی شدند و بخش آسیب‌دیده کنار گذاشته شد."));
    }
};

QTEST_MAIN(TestSavedAyeNotices)
#include "test_saved_aye_notices.moc"
