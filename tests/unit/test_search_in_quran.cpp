// The search screen's logic object and controller over the real database.
#include "data/repository/quran_repository.h"
#include "platform/app_support.h"
#include "services/sqlite.h"
#include "support/gated_repository.h"
#include "support/state_recorder.h"
#include "support/test_support.h"
#include "ui/search_in_quran/bloc/search_in_quran_bloc.h"
#include "ui/search_in_quran/search_in_quran_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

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
    const auto db =
        SqliteConnection::openReadOnly(appsupport::filePath(QStringLiteral("quran.db")));
    const std::string sql = std::string("SELECT id FROM Quran WHERE instr(") + column + ", '"
                            + text.toStdString() + "') > 0";
    SqliteStatement statement(db.handle(), sql);
    QList<qint64> ids;
    while (statement.step())
        ids << sqlconv::integer(StatementRow(statement), "ID");
    return ids;
}

QString describe(const SearchInQuranState &state)
{
    return std::visit(
        [](const auto &s) -> QString {
            using S = std::decay_t<decltype(s)>;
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
    const auto *success = recorder.lastOf<SearchInQuranSuccess>();
    return success ? success->items : std::vector<SourehItemPtr>{};
}

} // namespace

class TestSearchInQuran : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempAppSupport> m_support;

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::registerAssets();
        m_support = std::make_unique<testsupport::TempAppSupport>();
        // The first query copies the database into the folder.
        testsupport::await(quranRepository().getSourehById(1));
    }

    void searchFindsWhatSqlFindsInStoredOrder_data()
    {
        QTest::addColumn<bool>("translation");
        QTest::addColumn<QString>("text");
        QTest::newRow("a common Persian word in the translation") << true << QStringLiteral("خدا");
        QTest::newRow("keheh and Persian yeh as typed") << true << QStringLiteral("کتاب");
        QTest::newRow("the name of God in the search text") << false << QStringLiteral("الله");
        QTest::newRow("three Arabic letters") << false << QStringLiteral("رحم");
    }
    void searchFindsWhatSqlFindsInStoredOrder()
    {
        QFETCH(bool, translation);
        QFETCH(QString, text);
        auto bloc = std::make_shared<SearchInQuranBloc>(quranRepository());
        Recorder recorder(*bloc, describe);
        if (translation)
            bloc->add(SearchInTarjomeSubmit{text});
        else
            bloc->add(SearchInQuranSubmit{text});
        QVERIFY(recorder.waitFor(2, 15000));
        QCOMPARE(recorder.states.at(0), QStringLiteral("Loading"));
        const QList<qint64> expected = idsBySql(translation ? "tr" : "search", text);
        QVERIFY2(expected.size() > 100, "a word common enough to say something");
        QCOMPARE(idsOf(lastItems(recorder)), expected);
    }

    void exactMatchingOnly()
    {
        const auto all = testsupport::await(quranRepository().getAyeAll());
        QCOMPARE(all.size(), std::size_t(6236));
        QCOMPARE(searchAyahs(all, QString(), SearchMode::quran).size(), all.size());
        // Arabic yeh and kaf are not Persian yeh and keheh; harakat typed are not removed.
        QVERIFY(searchAyahs(all, QStringLiteral("كتاب"), SearchMode::tarjome).empty());
        QVERIFY(searchAyahs(all, QStringLiteral("اللَّه"), SearchMode::quran).empty());
        // The mode decides the field: a Persian word is in the translations only.
        QVERIFY(!searchAyahs(all, QStringLiteral("پروردگار"), SearchMode::tarjome).empty());
        QVERIFY(searchAyahs(all, QStringLiteral("پروردگار"), SearchMode::quran).empty());
    }

    void enterOnSpacesListsEveryAyah()
    {
        SearchInQuranController controller(quranRepository());
        QAbstractItemModelTester tester(controller.model());
        controller.start();
        QTRY_COMPARE_WITH_TIMEOUT(controller.status(), ScreenStatus::Ready, 15000);
        QCOMPARE(controller.model()->count(), 6236);
        controller.setSearchText(QStringLiteral("الله"));
        controller.submit();
        QTRY_VERIFY_WITH_TIMEOUT(controller.status() == ScreenStatus::Ready
                                     && controller.model()->count() < 6236,
                                 15000);
        controller.setSearchText(QStringLiteral("   "));
        QCOMPARE(controller.highlightText(), QString());
        controller.submit();
        QTRY_COMPARE_WITH_TIMEOUT(controller.model()->count(), 6236, 15000);
        // Switching the mode searches nothing.
        const int before = controller.model()->count();
        QSignalSpy status(&controller, &AyeListController::statusChanged);
        controller.setMode(SearchInQuranController::Tarjome);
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
        QCOMPARE(repository.held(), std::size_t(2));
        repository.release(1); // the newer one answers first
        QVERIFY(recorder.waitFor(2, 15000));
        repository.release(0);
        QTest::qWait(200);
        QCOMPARE(recorder.states.size(), 2);
        for (const auto &item : lastItems(recorder))
            QVERIFY(item->tr.contains(QStringLiteral("موسی")));
        QCOMPARE(idsOf(lastItems(recorder)), idsBySql("tr", QStringLiteral("موسی")));

        // The same when the older one answers first: its result is never shown.
        bloc->add(SearchInQuranSubmit{QStringLiteral("الله")});
        bloc->add(SearchInQuranSubmit{QStringLiteral("موسی")});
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
            repository.failNextCalls = 1;
            const qsizetype before = recorder.states.size();
            bloc->add(event);
            QVERIFY(QTest::qWaitFor(
                [&] {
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
        QCOMPARE(controller.model()->itemAt(row)->chapter, qint64(3));
        QCOMPARE(controller.model()->itemAt(row)->verse, qint64(20));
        repository.gated = true;
        controller.open(row);
        controller.open(row); // a double click: ignored while the first is opening
        controller.open(row + 1);
        QVERIFY(controller.opening());
        QCOMPARE(repository.held(), std::size_t(1));
        repository.release();
        QTRY_COMPARE(opened.count(), 1);
        QVERIFY(!controller.opening());
        QCOMPARE(opened.at(0).at(0).value<SourehRef>().id(), 3);
        QCOMPARE(opened.at(0).at(1).toInt(), 20);
        // A later click opens again.
        controller.open(row);
        repository.release();
        QTRY_COMPARE(opened.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSearchInQuran)
#include "test_search_in_quran.moc"
