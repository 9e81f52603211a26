// The surah list's logic object and controller over the real database.
#include "data/model/soureh_names.h"
#include "data/repository/quran_repository.h"
#include "support/gated_repository.h"
#include "support/state_recorder.h"
#include "support/test_support.h"
#include "ui/soureh_list/bloc/soureh_list_bloc.h"
#include "ui/soureh_list/soureh_list_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Checks the surah search from the names table and filterSourehList up through SourehListBloc,
// which turns events into a loading state followed by a result or an error, to
// SourehListController, which debounces typing and opens a single match. Data comes from the real
// repository, so assets and the support folder are set up before the first query. Where timing or
// failure matters, a GatedRepository wraps that repository to count calls, make them fail or hold
// their answers until the test releases them in a chosen order. Results are mostly compared as
// lists of surah ids.
QList<qint64> idsOf(const std::vector<SourehPtr> &list)
{
    QList<qint64> ids;
    for (const auto &s : list)
        ids << s->id;
    return ids;
}

// Both ends are included, so range(1, 114) is the whole list; a start above the end gives an empty
// one.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> ids;
    for (qint64 i = from; i <= to; ++i)
        ids << i;
    return ids;
}

} // namespace

// Slots that need a bloc, controller or gate build their own, so what they share is the support
// folder and the repository.
class TestSourehList : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempAppSupport> m_support;

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::registerAssets();
        m_support = std::make_unique<testsupport::TempAppSupport>();
    }

    void namesTableIsFilledOnceAsWritten()
    {
        const QStringList &names = sourehNamesList();
        QCOMPARE(names.size(), 114);
        // Comparing addresses shows that both calls return the same list, and the size check after
        // it that a second call does not append the names again.
        QCOMPARE(&sourehNamesList(), &names);
        QCOMPARE(sourehNamesList().size(), 114);
        // Positions count from zero, so index 2 holds surah 3 and index 4 holds surah 5.
        QCOMPARE(names.at(2), QStringLiteral("آل عمران"));
        QCOMPARE(names.at(4), QStringLiteral("الماِئده"));
        // The kasra is a character of its own at index 4, after the alef. The table keeps it,
        // while the search must also find surah 5 without it.
        QCOMPARE(names.at(4).at(4), QChar(0x0650));
        QCOMPARE(names.at(37), QStringLiteral("ص"));
        QCOMPARE(names.at(49), QStringLiteral("ق"));
        // The table uses the Persian forms of yeh and kaf throughout. An Arabic form slipping in
        // would look nearly the same on screen but be a different character.
        for (const QString &name : names) {
            QVERIFY2(!name.contains(QChar(0x064A)) && !name.contains(QChar(0x0643)),
                     qPrintable(name));
        }
    }

    void searchIsForgiving_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        // Shared by two rows: the Persian and the Arabic kaf must find the same seven surahs.
        const QList<qint64> kaf{18, 29, 67, 81, 102, 108, 109};
        QTest::newRow("empty") << QString() << range(1, 114);
        // Text of spaces alone counts as no search and gives the whole list.
        QTest::newRow("spaces only") << QStringLiteral("   ") << range(1, 114);
        QTest::newRow("yaseen") << QStringLiteral("یس") << QList<qint64>{36};
        QTest::newRow("yaseen, arabic yeh") << QStringLiteral("يس") << QList<qint64>{36};
        // A letter matches anywhere in a name, not just at its start, which is why one letter
        // finds eight surahs.
        QTest::newRow("saad") << QStringLiteral("ص")
                              << QList<qint64>{28, 37, 38, 41, 61, 103, 110, 112};
        QTest::newRow("nun-sin") << QStringLiteral("نس") << QList<qint64>{4, 10, 76};
        QTest::newRow("keheh") << QStringLiteral("ک") << kaf;
        QTest::newRow("arabic kaf") << QStringLiteral("ك") << kaf;
        QTest::newRow("kawthar, arabic kaf") << QStringLiteral("كوثر") << QList<qint64>{108};
        QTest::newRow("kawthar as the list shows it")
            << QStringLiteral("الكوثر") << QList<qint64>{108};
        QTest::newRow("alef maksura") << QStringLiteral("الشورى") << QList<qint64>{42};
        QTest::newRow("teh marbuta") << QStringLiteral("الفاتحة") << QList<qint64>{1};
        QTest::newRow("yeh with hamza, no kasra") << QStringLiteral("المائدة") << QList<qint64>{5};
        QTest::newRow("alef with madda or without")
            << QStringLiteral("ال عمران") << QList<qint64>{3};
        QTest::newRow("alef wasla and harakat") << QStringLiteral("ٱلرَّحمن") << QList<qint64>{55};
        QTest::newRow("spaces as one") << QStringLiteral(" آل   عمران ") << QList<qint64>{3};
        QTest::newRow("baqara and a space") << QStringLiteral("بقره ") << QList<qint64>{2};
        // The built-in name of 8 is not the one the list shows; both find it.
        QTest::newRow("anfaal as built in") << QStringLiteral("انفعال") << QList<qint64>{8};
        QTest::newRow("anfaal as the list shows it")
            << QStringLiteral("الأنفال") << QList<qint64>{8};
        QTest::newRow("isra with hamza") << QStringLiteral("الإسراء") << QList<qint64>{17};
        // A text made of digits is taken as a surah number, and Latin, Persian and Arabic-Indic
        // digits count alike.
        QTest::newRow("latin digits") << QStringLiteral("36") << QList<qint64>{36};
        QTest::newRow("persian digits") << QStringLiteral("۳۶") << QList<qint64>{36};
        QTest::newRow("arabic-indic digits") << QStringLiteral("٣٦") << QList<qint64>{36};
        QTest::newRow("number with spaces") << QStringLiteral(" 114 ") << QList<qint64>{114};
        QTest::newRow("leading zero") << QStringLiteral("07") << QList<qint64>{7};
        // The number must match whole: 1 finds surah 1 and not 10, 11 or 100.
        QTest::newRow("one digit is one surah") << QStringLiteral("1") << QList<qint64>{1};
        QTest::newRow("zero") << QStringLiteral("0") << QList<qint64>{};
        QTest::newRow("past the last") << QStringLiteral("115") << QList<qint64>{};
        // Spaces around a number are ignored, but one inside it breaks it: "3 6" is not read as
        // 36.
        QTest::newRow("digits split") << QStringLiteral("3 6") << QList<qint64>{};
        // Ten thousand nines fit no integer type; the search must come back empty instead of
        // wrapping round to some valid number.
        QTest::newRow("endless digits") << QString(10000, QChar(u'9')) << QList<qint64>{};
        QTest::newRow("latin") << QStringLiteral("abc") << QList<qint64>{};
        QTest::newRow("long paste") << QString(10000, QChar(0x0627)) << QList<qint64>{};
    }
    void searchIsForgiving()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        auto bloc = std::make_shared<SourehListBloc>(quranRepository());
        testsupport::StateRecorder recorder(*bloc);
        bloc->add(SourehListSearch{text});
        // One search produces two states, loading and then its outcome, so the result is read at
        // index 1.
        QVERIFY(recorder.waitFor(2));
        QVERIFY(std::holds_alternative<SourehListLoading>(recorder.states.at(0)));
        const auto *success = std::get_if<SourehListSuccess>(&recorder.states.at(1));
        QVERIFY(success);
        QCOMPARE(idsOf(success->sourehList), ids);
        // The state carries the text exactly as typed, with its spaces and Arabic letters, even
        // though matching is more lenient.
        QCOMPARE(success->searchText, text);
    }

    void alifLamFindsNinetySixInOrder()
    {
        const auto all = testsupport::await(quranRepository().getSourehList());
        const auto found = idsOf(filterSourehList(all, QStringLiteral("ال")));
        // 96 of the 114 surahs match, and the filter must keep them in the order of the full list.
        QCOMPARE(found.size(), 96);
        QCOMPARE(found.mid(0, 4), (QList<qint64>{1, 2, 3, 4}));
        QVERIFY(std::is_sorted(found.begin(), found.end()));
    }

    void failuresGiveTheirOwnMessages()
    {
        testsupport::GatedRepository repository(quranRepository());
        auto bloc = std::make_shared<SourehListBloc>(repository);
        testsupport::StateRecorder recorder(*bloc);
        // Just the next call fails, so the counter has to be set again before the second event.
        repository.failNextCalls = 1;
        bloc->add(SourehListStarted{});
        QVERIFY(recorder.waitFor(2));
        auto *error = std::get_if<SourehListError>(&recorder.states.back());
        QVERIFY(error);
        QCOMPARE(error->exception->message, QStringLiteral("خطا در بارگیری فهرست سوره ها"));

        repository.failNextCalls = 1;
        bloc->add(SourehListSearch{QStringLiteral("ال")});
        // waitFor takes the total recorded so far: loading and error from the start, then loading
        // and error from the search, make four.
        QVERIFY(recorder.waitFor(4));
        error = std::get_if<SourehListError>(&recorder.states.back());
        QVERIFY(error);
        QCOMPARE(error->exception->message, QStringLiteral("خطا در جستجوی سوره"));

        // A list shorter than a position the search reaches fails the search, not the screen.
        std::vector<SourehPtr> short_(3, std::make_shared<Soureh>());
        QVERIFY_THROWS_EXCEPTION(DataError, filterSourehList(short_, QStringLiteral("ال")));
    }

    void anOlderSearchNeverReplacesANewerOne()
    {
        testsupport::GatedRepository repository(quranRepository());
        // The gate must be closed before the events are added, or the first answer could arrive
        // before the second search exists.
        repository.gated = true;
        auto bloc = std::make_shared<SourehListBloc>(repository);
        testsupport::StateRecorder recorder(*bloc);
        bloc->add(SourehListSearch{QStringLiteral("ص")});
        bloc->add(SourehListSearch{QStringLiteral("یس")});
        // Checked without waiting: adding an event reaches the repository at once, and the held
        // calls stand in the order they were made.
        QCOMPARE(repository.held(), std::size_t(2));
        repository.release(1); // the newer answers first
        QVERIFY(recorder.waitFor(2));
        // After the newer call is gone the older one is at index 0. Its answer comes last and must
        // be dropped.
        repository.release(0);
        // Leaves time for a wrong extra state to arrive before the states are counted.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        // Two searches leave two states in all: one loading state and the newer search's result.
        QCOMPARE(recorder.states.size(), 2);
        QCOMPARE(idsOf(std::get<SourehListSuccess>(recorder.states.back()).sourehList),
                 QList<qint64>{36});
    }

    void controllerDebouncesAndKeepsTheLastText()
    {
        testsupport::GatedRepository repository(quranRepository());
        SourehListController controller(repository);
        // Attached before start(), so the model's signals and indexes are checked through the
        // first load and the later searches.
        QAbstractItemModelTester tester(controller.model());
        controller.start();
        QTRY_COMPARE(controller.status(), ScreenStatus::Ready);
        QCOMPARE(controller.model()->count(), 114);
        // The baseline for counting: calls made by the first load are left out of the checks
        // below.
        const int loads = repository.sourehListCalls;

        // Three letters within the debounce: one search, with the whole text, after the last.
        controller.setSearchText(QStringLiteral("ا"));
        QTest::qWait(100);
        controller.setSearchText(QStringLiteral("ال"));
        QTest::qWait(100);
        controller.setSearchText(QStringLiteral("الن"));
        // Stops 150 ms short of the debounce after the last letter. Since the first letter, 200 ms
        // plus this wait have passed, 50 ms more than the debounce, so a timer that was not
        // restarted by each letter would already have searched.
        QTest::qWait(SourehListController::debounceMs - 150);
        QCOMPARE(repository.sourehListCalls, loads);
        QTRY_COMPARE(repository.sourehListCalls, loads + 1);
        QTRY_COMPARE(controller.status(), ScreenStatus::Ready);
        // Asks the underlying repository directly, so this call is not counted by the gate.
        const auto all = testsupport::await(quranRepository().getSourehList());
        QCOMPARE(controller.model()->count(),
                 int(filterSourehList(all, QStringLiteral("الن")).size()));
        QCOMPARE(controller.model()
                     ->data(controller.model()->index(0), SourehListModel::NumberRole)
                     .toLongLong(),
                 4);
    }

    void enterOpensTheOnlyMatch()
    {
        SourehListController controller(quranRepository());
        QSignalSpy opened(&controller, &SourehListController::openSoureh);
        controller.start();
        QTRY_COMPARE(controller.status(), ScreenStatus::Ready);
        controller.setSearchText(QStringLiteral("ص"));
        // submit() searches at once instead of waiting for the debounce.
        controller.submit(); // eight matches: nothing opens
        QTRY_COMPARE(controller.model()->count(), 8);
        QCOMPARE(opened.count(), 0);
        controller.setSearchText(QStringLiteral("یس"));
        controller.submit();
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).value<SourehRef>().id(), 36);
        QCOMPARE(opened.at(0).at(1).toInt(), 0); // at the top
        // Enter again on a list that already holds the one match opens it at once.
        QTRY_VERIFY(!controller.debouncePending());
        QTRY_COMPARE(controller.status(), ScreenStatus::Ready);
        controller.submit();
        // Compared without waiting, because with the match already in the list submit() must emit
        // before it returns.
        QCOMPARE(opened.count(), 2);
    }

    // Enter's search and the debounce's search of the same text overlap; the one match opens
    // once, whichever answers first, and not at all when the text changed after Enter.
    void enterOpensTheOnlyMatchWhateverTheTiming_data()
    {
        QTest::addColumn<bool>("answerBeforeDebounce");
        QTest::addColumn<bool>("newerAnswersFirst");
        QTest::addColumn<bool>("textChangedAfterEnter");
        // How often openSoureh must have been emitted once the held answers have been released.
        QTest::addColumn<int>("opens");
        QTest::newRow("Enter's answer before the debounce") << true << false << false << 1;
        QTest::newRow("debounce fires, Enter's answer first") << false << false << false << 1;
        QTest::newRow("debounce fires, its answer first") << false << true << false << 1;
        QTest::newRow("text changed after Enter") << false << false << true << 0;
    }
    void enterOpensTheOnlyMatchWhateverTheTiming()
    {
        QFETCH(bool, answerBeforeDebounce);
        QFETCH(bool, newerAnswersFirst);
        QFETCH(bool, textChangedAfterEnter);
        QFETCH(int, opens);
        testsupport::GatedRepository repository(quranRepository());
        repository.gated = true;
        SourehListController controller(repository);
        QSignalSpy opened(&controller, &SourehListController::openSoureh);
        controller.start();
        // The list's first load is held as well; it must answer before the search starts, or the
        // held counts below would include it.
        QTRY_COMPARE(repository.held(), std::size_t(1));
        repository.release();
        QTRY_COMPARE(controller.status(), ScreenStatus::Ready);

        controller.setSearchText(QStringLiteral("یس"));
        controller.submit();
        // One call is held: Enter's search. The search for the typed text still waits for the
        // debounce.
        QCOMPARE(repository.held(), std::size_t(1));
        if (answerBeforeDebounce) {
            repository.release();
            QTRY_COMPARE(opened.count(), 1);
        }
        // The new text has the Arabic yeh and finds the same surah 36. Still nothing may open,
        // because opening depends on the text being unchanged since Enter, not on the match.
        if (textChangedAfterEnter)
            controller.setSearchText(QStringLiteral("يس"));
        QTRY_VERIFY(!controller.debouncePending());
        if (newerAnswersFirst) {
            // Index 0 is Enter's search and index 1 the one from the debounce, so releasing 1 lets
            // the later search answer first.
            QCOMPARE(repository.held(), std::size_t(2));
            repository.release(1);
            QTRY_COMPARE(controller.status(), ScreenStatus::Ready);
        }
        // The rows leave different numbers of calls held here, so the loop releases until none is
        // left. Late answers must not open the surah a second time.
        while (repository.held() > 0)
            repository.release();
        QTRY_COMPARE(controller.status(), ScreenStatus::Ready);
        QCOMPARE(controller.model()->count(), 1);
        QCOMPARE(opened.count(), opens);
        if (opens > 0)
            QCOMPARE(opened.at(0).at(0).value<SourehRef>().id(), 36);
    }
};

QTEST_GUILESS_MAIN(TestSourehList)
#include "test_soureh_list.moc"
