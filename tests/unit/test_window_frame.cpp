#include "platform/window_frame.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <memory>

class TestWindowFrame : public QObject {
    Q_OBJECT

    WindowFrame &frame() { return WindowFrame::instance(); }

private Q_SLOTS:
    void cleanup() { frame().attach(nullptr); }

    void startUpStepSucceedsWithAScreen()
    {
        QVERIFY(QGuiApplication::primaryScreen());
        QCoro::waitFor(frame().ensureInitialized());
    }

    void waitersResumeWhenTheWindowIsAttached()
    {
        QWindow window;
        bool resumed = false;
        // The coroutine keeps a pointer to its lambda, not a copy of the captures: the lambda
        // must outlive it, so it is named rather than called as a temporary.
        auto wait = [&]() -> QCoro::Task<> {
            co_await frame().waitUntilReadyToShow();
            resumed = true;
        };
        auto waiter = wait();
        QVERIFY(!frame().isReady());
        QCoreApplication::processEvents();
        QVERIFY(!resumed);
        frame().attach(&window);
        QVERIFY(frame().isReady());
        QVERIFY(window.handle());
        QVERIFY(!window.isVisible()); // ready before it is shown
        QTRY_VERIFY(resumed);
        // Already ready: completes at once.
        QCoro::waitFor(frame().waitUntilReadyToShow());
    }

    // The splash frame, then the home frame, as the two screens ask for them.
    void splashThenHomeFrame()
    {
        QWindow window;
        frame().attach(&window);
        window.show();

        frame().setTitleBarStyle(WindowFrame::Hidden, false);
        frame().setSize(640, 640);
        frame().setResizable(false);
        frame().setMaximizable(false);
        frame().setClosable(false);
        frame().setMinimizable(false);
        frame().center();
        QVERIFY(window.flags() & Qt::FramelessWindowHint);
        QCOMPARE(window.size(), QSize(640, 640));
        QCOMPARE(window.minimumSize(), QSize(640, 640));
        QCOMPARE(window.maximumSize(), QSize(640, 640));
        const QRect area = window.screen()->availableGeometry();
        QCOMPARE(window.frameGeometry().center().x() / 4, area.center().x() / 4);
        // The user cannot close it.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());

        frame().setTitleBarStyle(WindowFrame::Normal, true);
        frame().setSize(1280, 720);
        frame().setMinimumSize(740, 640);
        frame().setResizable(true);
        frame().setMaximizable(true);
        frame().setClosable(true);
        frame().setMinimizable(true);
        frame().center();
        const Qt::WindowFlags flags = window.flags();
        QVERIFY(!(flags & Qt::FramelessWindowHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QCOMPARE(window.size(), QSize(1280, 720));
        QCOMPARE(window.minimumSize(), QSize(740, 640));
        QCOMPARE(window.maximumSize(), QSize((1 << 24) - 1, (1 << 24) - 1));

        // Asked for its working size once it can be resized, a window on a smaller screen
        // gets the screen's room, never less than its minimum.
        // (The offscreen screen is 800 x 800: narrower than asked, tall enough.)
        const QSize room = window.screen()->availableGeometry().size();
        QVERIFY(room.width() > 740 && room.width() < 1280 && room.height() >= 720);
        frame().setSize(1280, 720);
        // The frame included, it fills the screen's width.
        QCOMPARE(window.frameGeometry().width(), room.width());
        QCOMPARE(window.height(), 720);
        frame().setSize(600, 500);
        QCOMPARE(window.size(), QSize(740, 640));
        QVERIFY(window.close());
    }

    // The title bar of the home frame is only known once the window has been framed anew,
    // after center() has placed it (here the offscreen platform reports the new frame at the
    // first move, like a window manager that reports it late). The window is centred again
    // with the real frame; once the user has moved it, it is left alone.
    void centresAgainWhenTheFrameBecomesKnown()
    {
        QWindow window;
        frame().attach(&window);
        frame().setTitleBarStyle(WindowFrame::Hidden, false);
        frame().setSize(640, 640);
        frame().center();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameMargins(), QMargins());

        frame().setSize(700, 500); // fits the offscreen platform's screen
        frame().setTitleBarStyle(WindowFrame::Normal, true);
        QCOMPARE(window.frameMargins(), QMargins()); // not reported yet
        frame().center();
        const QRect area = window.screen()->availableGeometry();
        auto offCentre = [&] {
            const QRect f = window.frameGeometry();
            return QPoint(std::abs(2 * f.x() + f.width() - 2 * area.x() - area.width()),
                          std::abs(2 * f.y() + f.height() - 2 * area.y() - area.height()));
        };
        QTRY_VERIFY(!window.frameMargins().isNull());
        QTRY_VERIFY2(offCentre().x() <= 1 && offCentre().y() <= 1,
                     qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                    .arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())
                                    .arg(area.width())
                                    .arg(area.height())));

        // Moved by the user, then framed differently: it stays where the user put it.
        const QPoint moved = window.framePosition() + QPoint(37, 23);
        window.setFramePosition(moved);
        QTRY_COMPARE(window.framePosition(), moved);
        frame().setTitleBarStyle(WindowFrame::Hidden, false);
        window.setFramePosition(moved);
        QTest::qWait(50);
        QCOMPARE(window.framePosition(), moved);
        window.close();
    }

    void fullScreenOnAndOffRestoresTheEarlierState()
    {
        QWindow window;
        frame().attach(&window);
        window.resize(800, 700);
        window.show();
        QSignalSpy changed(&frame(), &WindowFrame::fullScreenChanged);
        frame().setFullScreen(true);
        QVERIFY(frame().isFullScreen());
        QVERIFY(window.windowStates() & Qt::WindowFullScreen);
        frame().setFullScreen(false);
        QVERIFY(!frame().isFullScreen());
        QCOMPARE(window.windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_MAIN(TestWindowFrame)
#include "test_window_frame.moc"
