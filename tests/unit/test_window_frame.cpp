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
        auto waiter = [&]() -> QCoro::Task<> {
            co_await frame().waitUntilReadyToShow();
            resumed = true;
        }();
        QVERIFY(!frame().isReady());
        QCoreApplication::processEvents();
        QVERIFY(!resumed);
        frame().attach(&window);
        QVERIFY(frame().isReady());
        QVERIFY(window.handle());
        QVERIFY(!window.isVisible());  // ready before it is shown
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
        QVERIFY(window.close());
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
