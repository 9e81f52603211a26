// The bookmarks and recents screens' logic objects and controllers over the real database
// and real box files.
#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "data/repository/quran_repository.h"
#include "support/gated_repository.h"
#include "support/state_recorder.h"
#include "support/test_support.h"
#include "ui/bookmark/bloc/bookmark_bloc.h"
#include "ui/bookmark/bookmark_controller.h"
#include "ui/recent_aye/bloc/recent_aye_bloc.h"
#include "ui/recent_aye/recent_aye_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

QString chapterVerse(const SourehItemPtr &item)
{
    return QStringLiteral("%1:%2").arg(item->chapter).arg(item->verse);
}

QStringList listed(const std::vector<SourehItemPtr> &items)
{
    QStringList out;
    for (const auto &item : items)
        out << chapterVerse(item);
    return out;
}

// Copies into a vector so that both list types share one text form.
QStringList listed(const QList<SourehItemPtr> &items)
{
    return listed(std::vector<SourehItemPtr>(items.begin(), items.end()));
}

// A state as text, for either logic object: its kind and what it carries.
template <class State>
QString describe(const State &state)
{
    // The last branch takes every alternative not named above it, so a new state type without an
    // exception member fails to compile here instead of being described wrongly.
    return std::visit(
        [](const auto &s) -> QString {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, BookmarkLoading> || std::is_same_v<S, RecentAyeLoading>)
                return QStringLiteral("Loading");
            else if constexpr (std::is_same_v<S,
                                              BookmarkEmpty> || std::is_same_v<S, RecentAyeEmpty>)
                return QStringLiteral("Empty");
            else if constexpr (std::is_same_v<
                                   S, BookmarkSuccess> || std::is_same_v<S, RecentAyeSuccess>)
                return QStringLiteral("Success(%1)").arg(listed(s.items).join(' '));
            else if constexpr (std::is_same_v<S, OpenClickedSoureh>)
                return QStringLiteral("Open(%1:%2)").arg(s.soureh->id).arg(s.ayeNumber);
            else
                return QStringLiteral("Error(%1)").arg(s.exception->message);
        },
        state);
}

template <class State>
using Recorder = testsupport::StateRecorder<State, QString>;

// Waits until `count` states are in and the last one is not a loading state.
template <class State>
bool settled(Recorder<State> &recorder, qsizetype count)
{
    // The count covers everything since the recorder was made, so each further wait in a test
    // needs a higher number; with the old one it would return at once on the previous result.
    // Checking the size first also keeps last() from being called on an empty list.
    return recorder.waitUntil(
        [&] { return recorder.states.size() >= count && recorder.states.last() != "Loading"; });
}

SourehItemPtr ayah(int chapter, int verse)
{
    const SourehPtr soureh = testsupport::await(quranRepository().getSourehById(chapter));
    // Verses count from 1 and the list from 0, so 2:255 is read at index 254.
    return testsupport::await(quranRepository().getSourehItems(soureh)).at(std::size_t(verse - 1));
}

} // namespace

// One temporary folder and one pair of open boxes serve the whole run. Tests therefore share the
// stores, and init() empties them before each one instead of reopening them.
class TestSavedAyeScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempAppSupport> m_support;

    // Closes both boxes before opening them again on the same folder, so a later comparison sees
    // what the files hold and not what was in memory.
    void reopenBoxes()
    {
        testsupport::await(bookmarkManager().closeBox());
        testsupport::await(recentAyeManager().closeBox());
        testsupport::await(BookmarkManager::init());
        testsupport::await(RecentAyeManager::init());
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::registerAssets();
        m_support = std::make_unique<testsupport::TempAppSupport>();
        testsupport::await(BookmarkManager::init());
        testsupport::await(RecentAyeManager::init());
    }

    void init()
    {
        for (const auto &item : bookmarkManager().bookmarks())
            testsupport::await(bookmarkManager().unBookmark(item));
        testsupport::await(recentAyeManager().clearAll());
    }

    void bookmarksAreListedInQuranOrderOrEmpty()
    {
        auto bloc = std::make_shared<BookmarkBloc>(bookmarkManager(), quranRepository());
        // The recorder is attached before the first event is added, otherwise the early Loading
        // state could be missed.
        Recorder<BookmarkState> recorder(*bloc, describe<BookmarkState>);
        bloc->add(BookmarkStarted{});
        QVERIFY(settled(recorder, 2));
        QCOMPARE(recorder.states, (QStringList{"Loading", "Empty"}));
        // Saved in reverse on purpose: 114:6, 2:255, 1:1 must come out as 1:1, 2:255, 114:6. The
        // order is by number, since sorting the texts would put 114:6 before 2:255.
        for (const auto &[chapter, verse] : {std::pair{114, 6}, {2, 255}, {1, 1}})
            testsupport::await(bookmarkManager().bookmark(ayah(chapter, verse)));
        bloc->add(BookmarkStarted{});
        // The first start left two states, and the second adds a Loading and a result, which makes
        // four.
        QVERIFY(settled(recorder, 4));
        QCOMPARE(recorder.states.last(), QStringLiteral("Success(1:1 2:255 114:6)"));
    }

    void twoRemovalsAtOnceLeaveTheStoreAndItsFileConsistent()
    {
        for (const auto &[chapter, verse] : {std::pair{1, 1}, {2, 255}, {3, 20}, {36, 1}})
            testsupport::await(bookmarkManager().bookmark(ayah(chapter, verse)));
        BookmarkController controller(bookmarkManager(), quranRepository());
        // Checks the model's signals and indexes on every later change. It is declared after the
        // controller, so it is destroyed before the model it watches.
        QAbstractItemModelTester tester(controller.model());
        controller.start();
        QTRY_COMPARE(controller.status(), ScreenStatus::Ready);
        QCOMPARE(controller.model()->count(), 4);
        // Both rows are taken before either removal is written.
        const SourehItemPtr second = controller.model()->itemAt(1);
        // Rows count from 0 in the sorted list 1:1, 2:255, 3:20, 36:1, so index 1 is 2:255 and
        // index 3 is 36:1.
        const SourehItemPtr fourth = controller.model()->itemAt(3);
        auto bloc = std::make_shared<BookmarkBloc>(bookmarkManager(), quranRepository());
        Recorder<BookmarkState> recorder(*bloc, describe<BookmarkState>);
        // Neither event is waited for, so the second is added without knowing whether the first
        // removal has finished.
        bloc->add(BookmarkDelete{second});
        bloc->add(BookmarkDelete{fourth});
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The number of states in between is left open and only the end result counts. The
                // closing bracket matters: after the first removal alone the text would be
                // Success(1:1 3:20 36:1), which must not match.
                return recorder.states.count(QStringLiteral("Loading")) >= 1
                       && recorder.states.last().startsWith("Success(1:1 3:20)");
            },
            10000));
        QCOMPARE(listed(bookmarkManager().bookmarks()), (QStringList{"1:1", "3:20"}));
        // The first comparison looked at the open store; the one after reopening proves that the
        // file agrees with it.
        reopenBoxes();
        QCOMPARE(listed(bookmarkManager().bookmarks()), (QStringList{"1:1", "3:20"}));

        // Removing the last ones through the controller ends in the empty list.
        controller.retry();
        // The two removals went through a separate logic object, so the controller loads its list
        // again to get from four rows to two.
        QTRY_COMPARE(controller.model()->count(), 2);
        // Row 0 is 1:1 now and 3:20 once that is gone. Waiting for the count between the calls
        // makes sure the second index refers to the shortened list.
        controller.remove(0);
        QTRY_COMPARE(controller.model()->count(), 1);
        controller.remove(0);
        QTRY_COMPARE(controller.model()->count(), 0);
        // An empty list is still Ready for the controller, not a failure.
        QCOMPARE(controller.status(), ScreenStatus::Ready);
        QVERIFY(bookmarkManager().bookmarks().isEmpty());
    }

    void recentsAreNewestFirstAndClearingRestartsTheKeys()
    {
        // 2:255 is visited twice and must be listed twice, as visits are not merged.
        for (const auto &[chapter, verse] : {std::pair{2, 255}, {1, 1}, {2, 255}})
            testsupport::await(recentAyeManager().addToRecent(ayah(chapter, verse)));
        auto bloc = std::make_shared<RecentAyeBloc>(recentAyeManager(), quranRepository());
        Recorder<RecentAyeState> recorder(*bloc, describe<RecentAyeState>);
        bloc->add(RecentAyeStarted{});
        QVERIFY(settled(recorder, 2));
        QCOMPARE(recorder.states.last(), QStringLiteral("Success(2:255 1:1 2:255)"));
        bloc->add(RecentAyeClearClick{});
        QVERIFY(settled(recorder, 4));
        // The first two states belong to the start, so mid(2) leaves just those caused by
        // clearing.
        QCOMPARE(recorder.states.mid(2), (QStringList{"Loading", "Empty"}));
        const std::uint32_t key = testsupport::await(recentAyeManager().addToRecent(ayah(3, 20)));
        // The three visits had used keys 0 to 2; without the restart this one would get 3.
        QCOMPARE(key, 0u);
    }

    void clicksOpenTheirSurahAtTheirAyah()
    {
        testsupport::await(bookmarkManager().bookmark(ayah(3, 20)));
        testsupport::await(recentAyeManager().addToRecent(ayah(3, 20)));
        // Wraps the real repository so that the test can hold its calls back or make them fail.
        // Both controllers get the wrapper, while ayah() keeps using the real one.
        testsupport::GatedRepository repository(quranRepository());
        BookmarkController bookmarks(bookmarkManager(), repository);
        RecentAyeController recents(recentAyeManager(), repository);
        // Both controllers are driven through their common base, so bookmarks and recents must
        // behave alike.
        for (AyeListController *controller :
             std::initializer_list<AyeListController *>{&bookmarks, &recents}) {
            QSignalSpy opened(controller, &AyeListController::openSoureh);
            controller->start();
            QTRY_COMPARE(controller->status(), ScreenStatus::Ready);
            // The gate closes only once the list is Ready, so the loading is not held up and only
            // the opening is caught. It is lifted again below, before the next controller starts.
            repository.gated = true;
            controller->open(0);
            controller->open(0); // ignored: the first is still opening
            // Two clicks but one held call: the second click never reached the repository.
            QCOMPARE(repository.held(), std::size_t(1));
            repository.release();
            QTRY_COMPARE(opened.count(), 1);
            QCOMPARE(opened.at(0).at(0).value<SourehRef>().id(), 3);
            // The second signal argument is the verse number within the surah, 20 for 3:20, not
            // the row that was clicked.
            QCOMPARE(opened.at(0).at(1).toInt(), 20);
            // Every click is a new state, even the same row again.
            repository.gated = false;
            controller->open(0);
            QTRY_COMPARE(opened.count(), 2);
        }
    }

    void failuresGiveTheirOwnMessages()
    {
        testsupport::await(bookmarkManager().bookmark(ayah(1, 1)));
        testsupport::await(recentAyeManager().addToRecent(ayah(1, 1)));
        testsupport::GatedRepository repository(quranRepository());
        auto bookmarks = std::make_shared<BookmarkBloc>(bookmarkManager(), repository);
        auto recents = std::make_shared<RecentAyeBloc>(recentAyeManager(), repository);
        Recorder<BookmarkState> bookmarkStates(*bookmarks, describe<BookmarkState>);
        Recorder<RecentAyeState> recentStates(*recents, describe<RecentAyeState>);

        // One failure for each of the two clicks below, as both logic objects share this
        // repository. The ayah(1, 1) calls that build the events go to the real repository and use
        // none of them up.
        repository.failNextCalls = 2;
        bookmarks->add(OnBookmarkItemClick{ayah(1, 1)});
        recents->add(OnRecentItemClick{ayah(1, 1)});
        // The waits ask for 1, then 3, then 5 states, leaving room for a Loading and a result
        // after each later event. Without the higher counts an earlier error would be taken for
        // the new one.
        QVERIFY(settled(bookmarkStates, 1) && settled(recentStates, 1));
        QCOMPARE(bookmarkStates.states.last(), QStringLiteral("Error(خطا در نمایش آیه!)"));
        QCOMPARE(recentStates.states.last(), QStringLiteral("Error(خطا در نمایش آیه!)"));

        // Closed boxes fail every read and write.
        testsupport::await(bookmarkManager().closeBox());
        testsupport::await(recentAyeManager().closeBox());
        bookmarks->add(BookmarkStarted{});
        QVERIFY(settled(bookmarkStates, 3));
        QCOMPARE(bookmarkStates.states.last(), QStringLiteral("Error(خطا در بارگیری نشان شده ها)"));
        // The item can still be built with the boxes closed, since ayah() reads from the Quran
        // repository; only the removal fails.
        bookmarks->add(BookmarkDelete{ayah(1, 1)});
        QVERIFY(settled(bookmarkStates, 5));
        QCOMPARE(bookmarkStates.states.last(), QStringLiteral("Error(خطا در حدف از نشان شده ها)"));
        recents->add(RecentAyeStarted{});
        QVERIFY(settled(recentStates, 3));
        QCOMPARE(recentStates.states.last(), QStringLiteral("Error(خطا در بارگیری مشاهدات اخیر)"));
        recents->add(RecentAyeClearClick{});
        QVERIFY(settled(recentStates, 5));
        QCOMPARE(recentStates.states.last(), QStringLiteral("Error(خطا در حذف مشاهدات اخیر)"));
        // Opened again because init() and cleanupTestCase() work on these same shared boxes.
        testsupport::await(BookmarkManager::init());
        testsupport::await(RecentAyeManager::init());
    }

    void cleanupTestCase()
    {
        // The boxes are closed while m_support still exists; it is released only with the test
        // object, so the folder outlives the open files.
        testsupport::await(bookmarkManager().closeBox());
        testsupport::await(recentAyeManager().closeBox());
    }
};

// Runs with a QCoreApplication only, so the controllers and models used here must work without a
// GUI application.
QTEST_GUILESS_MAIN(TestSavedAyeScreens)
#include "test_saved_aye_screens.moc"
