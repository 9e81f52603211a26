// The ayah list model: moving the playing mark repaints the rows it leaves and reaches, and
// no other.
#include "ui/models/aye_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

class TestAyeListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected list follows the order of the signals, the row left before the row reached, so
    // 3 to 0 expects {3, 0}. With five items the rows run from 0 to 4: -1 stands for no playing
    // row and 7 names a row that does not exist, so neither is expected to be repainted.
    void movingThePlayingRowRepaintsOnlyTheTwoRowsInvolved_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("repainted");
        QTest::newRow("none to the first") << -1 << 0 << QList<int>{0};
        QTest::newRow("to the next") << 0 << 1 << QList<int>{0, 1};
        QTest::newRow("a jump ahead") << 1 << 4 << QList<int>{1, 4};
        QTest::newRow("a jump back") << 3 << 0 << QList<int>{3, 0};
        QTest::newRow("the last to none") << 4 << -1 << QList<int>{4};
        QTest::newRow("the same row") << 2 << 2 << QList<int>{};
        QTest::newRow("to a row past the end") << 2 << 7 << QList<int>{2};
        QTest::newRow("from a row past the end") << 7 << 3 << QList<int>{3};
    }
    void movingThePlayingRowRepaintsOnlyTheTwoRowsInvolved()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, repainted);

        std::vector<SourehItemPtr> items;
        for (int verse = 1; verse <= 5; ++verse) {
            auto item = std::make_shared<SourehItem>();
            item->chapter = 1;
            item->verse = verse;
            items.push_back(item);
        }
        AyeListModel model;
        // Attached before the items are set, so that it also checks the signals of that change.
        QAbstractItemModelTester tester(&model);
        model.setItems(items);
        model.setPlayingRow(from);

        // The spies come after the starting row is set; otherwise the signals of the setup would
        // be counted with those of the move.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy moved(&model, &AyeListModel::playingRowChanged);
        model.setPlayingRow(to);

        QList<int> rows;
        for (const QList<QVariant> &signal : changed) {
            const auto topLeft = signal.at(0).value<QModelIndex>();
            const auto bottomRight = signal.at(1).value<QModelIndex>();
            // Equal corners mean one row per signal; a single range from 1 to 4 would also repaint
            // 2 and 3.
            QCOMPARE(bottomRight, topLeft);
            QCOMPARE(signal.at(2).value<QList<int>>(), QList<int>{AyeListModel::PlayingRole});
            rows << topLeft.row();
        }
        QCOMPARE(rows, repainted);
        // Going from 2 to 7 still counts as one move although only row 2 is repainted.
        QCOMPARE(moved.count(), from == to ? 0 : 1);
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row), AyeListModel::PlayingRole).toBool(), row == to);
    }
};

QTEST_GUILESS_MAIN(TestAyeListModel)
#include "test_aye_list_model.moc"
