/*
 * Tests the snack bar queue against a real clock, and openWebUrl with a launcher passed in by the
 * test, so no browser opens. The queue test records when each message appears and goes, then
 * compares the times. The URL tests look at what reaches the launcher and at the error text.
 */
#include "common/helper_methods.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

class TestHelperMethods : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A second message waits for the first to finish its full time; none is dropped.
    void snackBarsQueueAndAreNeverCutShort()
    {
        SnackBarQueue queue;
        QStringList shown;
        QList<qint64> shownAt, goneAt;
        QElapsedTimer clock;
        clock.start();
        // Connected before the first enqueue, since that message becomes current at once. The
        // showing() check skips a change that leaves nothing on screen.
        connect(&queue, &SnackBarQueue::currentChanged, this, [&] {
            if (queue.showing()) {
                shown << queue.current();
                shownAt << clock.elapsed();
            }
        });
        connect(&queue, &SnackBarQueue::dismissed, this,
                [&](const QString &) { goneAt << clock.elapsed(); });

        queue.enqueue(QStringLiteral("اول"));
        queue.enqueue(QStringLiteral("دوم"));
        queue.enqueue(QStringLiteral("سوم"));
        QCOMPARE(queue.current(), QStringLiteral("اول"));
        // Pending counts the waiting messages, without the one on screen.
        QCOMPARE(queue.pending(), 2);

        // Runs the event loop until the third dismissal; ten seconds is the limit, not the
        // expected time.
        QTRY_COMPARE_WITH_TIMEOUT(goneAt.size(), 3, 10000);
        QCOMPARE(shown, (QStringList{QStringLiteral("اول"), QStringLiteral("دوم"),
                                     QStringLiteral("سوم")}));
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(goneAt[i] - shownAt[i] >= SnackBarQueue::kDisplayMs,
                     "a snack bar was cut short");
            if (i > 0)
                QVERIFY2(shownAt[i] >= goneAt[i - 1], "two snack bars overlapped");
        }
        QVERIFY(!queue.showing());
        QCOMPARE(queue.pending(), 0);
    }

    // Rows with a bad address use a willing launcher, so their error can come only from the
    // address check, before any launch.
    void openWebUrlFailures_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("launcherOpens");
        QTest::addColumn<bool>("launcherCalled");
        QTest::newRow("launcher refuses") << "https://noravel.example.org" << false << true;
        QTest::newRow("not a URI") << "http://exa mple.org/%zz" << true << false;
        QTest::newRow("no scheme") << "noravel.example.org" << true << false;
    }
    void openWebUrlFailures()
    {
        QFETCH(QString, address);
        QFETCH(bool, launcherOpens);
        QFETCH(bool, launcherCalled);
        bool called = false;
        try {
            openWebUrl(address, [&](const QUrl &) {
                called = true;
                return launcherOpens;
            });
            QFAIL("no error");
        } catch (const LaunchError &e) {
            // The message repeats the address as it was given, even if it cannot be parsed.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Could not launch ") + address);
        }
        QCOMPARE(called, launcherCalled);
    }

    // A scheme other than http or https must also pass the address check and reach the launcher
    // with its query intact.
    void openWebUrlHandsTheAddressOver()
    {
        QUrl seen;
        openWebUrl(QStringLiteral("tg://resolve?domain=noravel_example"), [&](const QUrl &u) {
            seen = u;
            return true;
        });
        QCOMPARE(seen, QUrl(QStringLiteral("tg://resolve?domain=noravel_example")));
    }
};

QTEST_GUILESS_MAIN(TestHelperMethods)
#include "test_helper_methods.moc"
