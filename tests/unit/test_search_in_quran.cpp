// The search screen's logic object and controller over the real database.
#include "data/repository/quran_repository.h"
#include "platform/app_support.h"
#include "services/sqlite.h"
#include "support/gated_repository.h"
#include "support/state_recorder.h"
#include "support/test_support.h"
#include "ui/search_in_quran/bloc/search_in_quran_bloc.h"
#include "ui/search_in_quran/search_in_quran_controller.h"
#include "utils/highlight.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The ayahs a search for `text` finds, as the logic object asks the database for them.
std::vector<SourehItemPtr> found(const QString &text, SearchMode mode)
{
    // Calls the repository directly with the rank built from the text, so the table test checks
    // the folding and ordering without a logic object or controller in between. The mode picks the
    // column, and any mode but quran means the translation.
    return testsupport::await(quranRepository().findAyahs(
        mode == SearchMode::quran ? AyeField::search : AyeField::translation, searchRank(text)));
}

// Keeps the order of the items, so comparing two of these lists checks the order of the results as
// well as which ayahs they hold.
QList<qint64> idsOf(const std::vector<SourehItemPtr> &items)
{
    QList<qint64> ids;
    for (const auto &item : items)
        ids << item->id;
    return ids;
}

// The ayah ids whose column holds `text`, as SQLite's instr finds them, in stored order.
QList<qint64> idsBySql(const char *column, const QString &text)
{
    // A second, read-only connection to the copy in the support folder, apart from the
    // repository's own. The copy must already be there, which the query in initTestCase sees to.
    const auto db =
        SqliteConnection::openReadOnly(appsupport::filePath(QStringLiteral("quran.db")));
    // instr gives a position counted from 1, or 0 when the text is absent, so "> 0" keeps the rows
    // that hold it. It compares the characters exactly, with no folding, which makes it an
    // independent yardstick for the search.
    const std::string sql = std::string("SELECT id FROM Quran WHERE instr(") + column + ", '"
                            + text.toStdString() + "') > 0";
    SqliteStatement statement(db.handle(), sql);
    static constexpr std::string_view columns[] = {"ID"};
    const SqlRow row(statement.handle(), columns);
    QList<qint64> ids;
    while (statement.step())
        ids << row.integer(0);
    return ids;
}

// Turns a state into a short string that the recorder can store and the tests can compare, such as
// "Success(85)" for 85 ayahs or "Open(3:20)" for a surah id and an ayah number.
QString describe(const SearchInQuranState &state)
{
    return std::visit(
        [](const auto &s) -> QString {
            using S = std::decay_t<decltype(s)>;
            // if constexpr is needed because the alternatives have different members: with a plain
            // if, s.items would have to compile for the loading state too. The last branch takes
            // whatever alternative is left, which must have an exception.
            if constexpr (std::is_same_v<S, SearchInQuranLoading>)
                return QStringLiteral("Loading");
            else if constexpr (std::is_same_v<S, SearchInQuranSuccess>)
                return QStringLiteral("Success(%1)").arg(s.items.size());
            else if constexpr (std::is_same_v<S, SearchInQuranError>)
                return QStringLiteral("Error(%1)").arg(s.exception->message);
            else if constexpr (std::is_same_v<S, OpenClickedSoureh>)
                return QStringLiteral("Open(%1:%2)").arg(s.soureh->id).arg(s.ayeNumber);
            else
                return QStringLiteral("OpenError(%1)").arg(s.exception->message);
        },
        state);
}

using Recorder = testsupport::StateRecorder<SearchInQuranState, QString>;

// The ayahs of the last list the logic object emitted.
std::vector<SourehItemPtr> lastItems(const Recorder &recorder)
{
    // With no success recorded yet the result is an empty list, and a loop over it checks nothing.
    // A test that uses it should also compare the ids or the number of states.
    const auto *success = recorder.lastOf<SearchInQuranSuccess>();
    return success ? success->items : std::vector<SourehItemPtr>{};
}

} // namespace

// The tests share one support folder and one database, and each builds its own controller or logic
// object, so no screen state passes from one to the next. Where a test needs an answer held back
// or a call to fail, it puts a GatedRepository in front of the real repository.
class TestSearchInQuran : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempAppSupport> m_support;

private Q_SLOTS:
    // QtTest runs this once before all the tests. The order matters: the assets and the folder
    // must be in place before the first query makes its copy.
    void initTestCase()
    {
        testsupport::registerAssets();
        m_support = std::make_unique<testsupport::TempAppSupport>();
        // The first query copies the database into the folder.
        testsupport::await(quranRepository().getSourehById(1));
    }

    // Queries typed on an Arabic or a Persian keyboard, with or without harakat, against the
    // real database. A pair of rows with one count is one rule on both keyboards.
    void foldedSearchFindsWhatEitherKeyboardTypes_data()
    {
        QTest::addColumn<bool>("translation");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("phraseCount");  // the first results, holding the whole phrase
        QTest::addColumn<QStringList>("some"); // chapter:verse of a few of the results
        // The typed parameters make each value match its column: QtTest checks the type of
        // streamed data against addColumn, and a bare string literal would not pass as a QString.
        // The streaming order must follow the order of the columns above.
        const auto row = [](const char *name, bool translation, const QString &query, int count,
                            int phraseCount, const QStringList &some) {
            QTest::newRow(name) << translation << query << count << phraseCount << some;
        };
        row("Arabic yeh, waw with hamza", false, QStringLiteral("يؤمنون"), 85, 85, {"2:3", "2:4"});
        row("Persian yeh, plain waw", false, QStringLiteral("یومنون"), 85, 85, {"2:3", "2:4"});
        row("Arabic kaf", false, QStringLiteral("كتاب"), 232, 232, {"2:2"});
        row("keheh", false, QStringLiteral("کتاب"), 232, 232, {"2:2"});
        row("teh marbuta", false, QStringLiteral("رحمة"), 75, 75, {"2:157"});
        row("heh for teh marbuta", false, QStringLiteral("رحمه"), 75, 75, {"2:157"});
        row("alef with madda", false, QStringLiteral("آمنوا"), 266, 266, {"2:9"});
        row("plain alef for madda", false, QStringLiteral("امنوا"), 266, 266, {"2:9"});
        row("alef with hamza below, Arabic yeh", false, QStringLiteral("إبراهيم"), 63, 63,
            {"2:124"});
        row("plain alef, Persian yeh", false, QStringLiteral("ابراهیم"), 63, 63, {"2:124"});
        row("alef wasla", false, QStringLiteral("ٱلرحمن"), 48, 48, {"1:1", "1:3"});
        row("alef maksura", false, QStringLiteral("موسى"), 131, 131, {"2:51"});
        row("Arabic yeh for alef maksura", false, QStringLiteral("موسي"), 131, 131, {"2:51"});
        row("Persian yeh for alef maksura", false, QStringLiteral("موسی"), 131, 131, {"2:51"});
        row("hamza on yeh, Arabic kaf", false, QStringLiteral("أولئك"), 189, 189, {"2:5"});
        row("yeh for hamza on yeh", false, QStringLiteral("اولیک"), 189, 189, {"2:5"});
        row("harakat in the query", false, QStringLiteral("الرَّحْمَٰنِ"), 48, 48, {"1:1", "1:3"});
        row("a phrase", false, QStringLiteral("الرحمن الرحيم"), 6, 6, {"1:1", "1:3"});
        // The same 6 ayahs as in the row above, but none holds the words in this order, so the
        // phrase group is empty and all 6 come from the group matched by words.
        row("words in another order", false, QStringLiteral("الرحيم الرحمن"), 6, 0, {"1:1"});
        // Results 0 to 34 hold the whole phrase, and the other 22 of the 57 hold the three words
        // only apart.
        row("the phrase first, then the words", false, QStringLiteral("الله غفور رحيم"), 57, 35,
            {"2:173", "2:182"});
        // With a count of 0 the checking loop never runs, so the size comparison alone decides
        // this row.
        row("nothing found", false, QStringLiteral("qqq"), 0, 0, {});
        row("a Persian word is not in the Quran text", false, QStringLiteral("پروردگار"), 0, 0, {});
        row("translation, joined", true, QStringLiteral("میکند"), 232, 232, {"2:15", "2:26"});
        row("translation, with a space", true, QStringLiteral("می کند"), 232, 232, {"2:15"});
        row("translation, with a ZWNJ", true, QStringLiteral("می‌کند"), 232, 232, {"2:15"});
        row("translation, Arabic keyboard", true, QStringLiteral("ميكند"), 232, 232, {"2:15"});
    }
    void foldedSearchFindsWhatEitherKeyboardTypes()
    {
        QFETCH(bool, translation);
        QFETCH(QString, query);
        QFETCH(int, count);
        QFETCH(int, phraseCount);
        QFETCH(QStringList, some);
        const auto results = found(query, translation ? SearchMode::tarjome : SearchMode::quran);
        QCOMPARE(int(results.size()), count);
        // The query and the ayah's text go through the same fold before they are compared.
        // Comparing raw text would fail on rows such as the Arabic kaf, where the keyboard's
        // letter may differ from the stored one.
        const QString phrase = highlight::fold(query);
        QStringList refs;
        for (int i = 0; i < int(results.size()); ++i) {
            const SourehItem &item = *results[std::size_t(i)];
            refs << QStringLiteral("%1:%2").arg(item.chapter).arg(item.verse);
            const QString text = highlight::fold(translation ? item.tr : item.search);
            // Checks both sides of the border at once: an ayah before phraseCount must hold the
            // phrase and one after it must not. With 35, index 34 must hold it and index 35 must
            // not.
            QCOMPARE(text.contains(phrase), i < phraseCount);
            for (const QString &word : phrase.split(QLatin1Char(' ')))
                QVERIFY(text.contains(word));
            // Each group in stored order.
            if (i > 0 && i != phraseCount)
                QVERIFY(results[std::size_t(i - 1)]->id < item.id);
        }
        for (const QString &ref : some)
            QVERIFY2(refs.contains(ref), qPrintable(ref));
        // The stored order of the whole Quran is kept when nothing is typed but marks.
        const auto all = testsupport::await(quranRepository().getAyeAll());
        // The query is a fatha and a zero-width non-joiner, with no letter to search for, so every
        // ayah has to come back in its usual order.
        QCOMPARE(idsOf(found(QStringLiteral("\u064E\u200C"), SearchMode::quran)), idsOf(all));
    }

    // The ayahs searched with the query, as written, find ayahs the old exact comparison
    // (SQLite's instr over the column) finds too: folding only ever adds.
    void foldingFindsAtLeastWhatExactMatchingFinds()
    {
        const QList<qint64> exact = idsBySql("tr", QStringLiteral("خدا"));
        // Guards the loop below, which would pass without checking anything if the exact search
        // came back empty.
        QVERIFY(exact.size() > 100);
        const QList<qint64> folded = idsOf(found(QStringLiteral("خدا"), SearchMode::tarjome));
        // Checked in one direction only: the folded search may return further ayahs, so comparing
        // the two lists for equality would be too strict.
        for (qint64 id : exact)
            QVERIFY(folded.contains(id));
    }

    void theHeadingCountsWhatWasFound()
    {
        SearchInQuranController controller(quranRepository());
        controller.start();
        QTRY_COMPARE_WITH_TIMEOUT(controller.status(), ScreenStatus::Ready, 15000);
        // The first load lists ayahs without a search, so there is nothing for a heading to count.
        QCOMPARE(controller.resultHeading(), QString());
        const std::pair<QString, QString> cases[] = {
            {QStringLiteral("امنوا"), QStringLiteral("٢٦٦ آیه پیدا شد")},
            {QStringLiteral("qqq"),
             QStringLiteral(
                 "آیه‌ای پیدا نشد؛ املای واژه‌ها را بررسی کنید")},
            {QStringLiteral("  "), QString()},
        };
        // One controller runs the cases in turn, so each begins with the heading the one before it
        // left behind.
        for (const auto &[text, heading] : cases) {
            controller.setSearchText(text);
            controller.submit();
            // Read straight after submit() with no wait, so the earlier heading must already be
            // gone.
            QCOMPARE(controller.resultHeading(), QString()); // while it runs
            // This wait relies on submit() having left Ready at once. If the status were still
            // Ready, the wait would end immediately and the heading would be read before the
            // answer came.
            QTRY_COMPARE_WITH_TIMEOUT(controller.status(), ScreenStatus::Ready, 15000);
            QCOMPARE(controller.resultHeading(), heading);
        }
    }

    void enterOnSpacesListsEveryAyah()
    {
        SearchInQuranController controller(quranRepository());
        // Watches the model's signals and fails the test if they disagree with its rows, so it
        // must outlive every list change below.
        QAbstractItemModelTester tester(controller.model());
        controller.start();
        QTRY_COMPARE_WITH_TIMEOUT(controller.status(), ScreenStatus::Ready, 15000);
        QCOMPARE(controller.model()->count(), 6236);
        controller.setSearchText(QStringLiteral("الله"));
        controller.submit();
        // Ready alone could still describe the earlier list. The smaller count shows that the
        // search result has replaced the full one.
        QTRY_VERIFY_WITH_TIMEOUT(controller.status() == ScreenStatus::Ready
                                     && controller.model()->count() < 6236,
                                 15000);
        controller.setSearchText(QStringLiteral("   "));
        // Spaces give nothing to mark, and this holds as soon as the text is set, before the
        // search is submitted.
        QCOMPARE(controller.highlightText(), QString());
        controller.submit();
        QTRY_COMPARE_WITH_TIMEOUT(controller.model()->count(), 6236, 15000);
        // Switching the mode searches nothing.
        const int before = controller.model()->count();
        // Created only after the last search has finished, so it counts nothing but what setMode()
        // causes.
        QSignalSpy status(&controller, &AyeListController::statusChanged);
        controller.setMode(SearchInQuranController::Tarjome);
        // A signal that should not come can only be checked by giving it time to arrive.
        QTest::qWait(50);
        QCOMPARE(status.count(), 0);
        QCOMPARE(controller.model()->count(), before);
    }

    void theLaterOfTwoOverlappingSearchesIsShown()
    {
        testsupport::GatedRepository repository(quranRepository());
        repository.gated = true;
        auto bloc = std::make_shared<SearchInQuranBloc>(repository);
        Recorder recorder(*bloc, describe);
        bloc->add(SearchInQuranSubmit{QStringLiteral("الله")});
        bloc->add(SearchInTarjomeSubmit{QStringLiteral("موسی")});
        // Both calls must be waiting at the same time, which shows that the second submit does not
        // queue behind the first. Without that, the answers could not be released out of order.
        QCOMPARE(repository.held(), std::size_t(2));
        repository.release(1); // the newer one answers first
        // Two states for two submits: one Loading, then the result of the newer search.
        QVERIFY(recorder.waitFor(2, 15000));
        // The older answer now arrives late. The pause gives it time to do harm, and the count
        // must stay at 2.
        repository.release(0);
        QTest::qWait(200);
        QCOMPARE(recorder.states.size(), 2);
        for (const auto &item : lastItems(recorder))
            QVERIFY(item->tr.contains(QStringLiteral("موسی")));
        // Compares the ids in order, so an empty or partial list fails here even though the loop
        // above would accept it.
        QCOMPARE(idsOf(lastItems(recorder)), idsBySql("tr", QStringLiteral("موسی")));

        // The same when the older one answers first: its result is never shown.
        bloc->add(SearchInQuranSubmit{QStringLiteral("الله")});
        bloc->add(SearchInQuranSubmit{QStringLiteral("موسی")});
        // The index counts the calls still held, so 0 is the older one here. Once it is gone the
        // newer call moves to 0, which is why the next release uses the same number.
        repository.release(0);
        QTest::qWait(200);
        QCOMPARE(recorder.states.size(), 3); // Loading only
        repository.release(0);
        QVERIFY(recorder.waitFor(4, 15000));
        QCOMPARE(idsOf(lastItems(recorder)), idsBySql("search", QStringLiteral("موسی")));
    }

    void failuresGiveTheirOwnMessages()
    {
        testsupport::GatedRepository repository(quranRepository());
        auto bloc = std::make_shared<SearchInQuranBloc>(repository);
        Recorder recorder(*bloc, describe);
        // Each event is paired with the state expected when its repository call fails. The clicked
        // ayah can be an empty item because its surah is never loaded.
        const std::vector<std::pair<SearchInQuranEvent, QString>> cases = {
            {SearchInQuranStarted{}, QStringLiteral("Error(خطایی رخ داده است)")},
            {SearchInQuranSubmit{QStringLiteral("الله")},
             QStringLiteral("Error(خطا در جستجو در متن قرآن)")},
            {SearchInTarjomeSubmit{QStringLiteral("خدا")},
             QStringLiteral("Error(خطا در جستجو در متن ترجمه)")},
            {OnSourehItemClick{std::make_shared<SourehItem>()},
             QStringLiteral("OpenError(خطا در نمایش آیه!)")},
        };
        for (const auto &[event, expected] : cases) {
            // Set again for every case, so exactly the call made by this event fails.
            repository.failNextCalls = 1;
            // Taken before the event is added, since a state may be recorded during add() itself.
            const qsizetype before = recorder.states.size();
            bloc->add(event);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // Loading is only a step on the way, so the wait goes on until a newer state
                    // that is not Loading has been recorded.
                    return recorder.states.size() > before && recorder.states.last() != "Loading";
                },
                5000));
            QCOMPARE(recorder.states.last(), expected);
        }
    }

    void aClickOpensItsSurahAtItsAyahOnce()
    {
        testsupport::GatedRepository repository(quranRepository());
        SearchInQuranController controller(repository);
        QSignalSpy opened(&controller, &AyeListController::openSoureh);
        controller.start();
        QTRY_COMPARE_WITH_TIMEOUT(controller.status(), ScreenStatus::Ready, 15000);
        // 3:20 is row 7 + 286 + 19.
        const int row = 7 + 286 + 19;
        // Rows count from 0: 7 ayahs of surah 1, 286 of surah 2 and the 19 before 3:20 make row
        // 312. Checking the row first keeps a wrong list from looking like a fault in opening.
        QCOMPARE(controller.model()->itemAt(row)->chapter, qint64(3));
        QCOMPARE(controller.model()->itemAt(row)->verse, qint64(20));
        // The gate closes only now, because the first list had to load through the same
        // repository.
        repository.gated = true;
        controller.open(row);
        controller.open(row); // a double click: ignored while the first is opening
        // Another row is ignored as well: the guard covers any opening in progress, not just a
        // repeat of the same row.
        controller.open(row + 1);
        QVERIFY(controller.opening());
        // One held call for three clicks shows that the extra clicks never reached the repository.
        QCOMPARE(repository.held(), std::size_t(1));
        repository.release();
        QTRY_COMPARE(opened.count(), 1);
        // The flag must be cleared once the surah has opened, or the later click below would be
        // ignored.
        QVERIFY(!controller.opening());
        QCOMPARE(opened.at(0).at(0).value<SourehRef>().id(), 3);
        QCOMPARE(opened.at(0).at(1).toInt(), 20);
        // A later click opens again.
        controller.open(row);
        // The gate is still closed, so the second opening needs its own release.
        repository.release();
        QTRY_COMPARE(opened.count(), 2);
    }
};

// Runs with a QCoreApplication: the tests need an event loop for the answers and timers, but no
// window or display.
QTEST_GUILESS_MAIN(TestSearchInQuran)
#include "test_search_in_quran.moc"
