#include "common/startup_failure.h"

#include "platform/app_support.h"
#include "platform/box_store.h"
#include "support/test_support.h"

#include <QtTest>

#include <cerrno>
#include <functional>

using namespace box;

// Start-up's error window text from real failures of its steps: what is named, why, and
// when the other-copy hint is given.
class TestStartupFailure : public QObject {
    Q_OBJECT

    static StartupFailure describe(const std::function<void()> &step, const QString &path = {})
    {
        try {
            step();
        } catch (const std::exception &e) {
            return startupfailure::fromException(QStringLiteral("چیزی آماده نشد."), e, path);
        }
        qFatal("the step did not fail");
    }

private Q_SLOTS:
    void failuresNameTheFileAndTheReason()
    {
        testsupport::TempAppSupport support;
        const QString home = appsupport::ensureDirectory();
        const auto registry = std::make_shared<AdapterRegistry>();
        const QString boxFile = support.file(QStringLiteral("b.vesk"));

        // The box is open in this process already: flock refuses a second holder as it would
        // another process.
        auto held = Box::open(home, QStringLiteral("b"), registry);
        const StartupFailure locked =
            describe([&] { Box::open(home, QStringLiteral("b"), registry); }, boxFile);
        QCOMPARE(locked.path, boxFile);
        QVERIFY(locked.anotherCopy);
        QVERIFY(locked.reason.contains(QStringLiteral("نسخهٔ دیگری")));
        QVERIFY(locked.detail.contains(QStringLiteral("already open in another process")));
        held->close();

        // The box file is a folder.
        QVERIFY(QDir().mkpath(support.file(QStringLiteral("c.vesk"))));
        const StartupFailure folder =
            describe([&] { Box::open(home, QStringLiteral("c"), registry); },
                     support.file(QStringLiteral("c.vesk")));
        QCOMPARE(folder.path, support.file(QStringLiteral("c.vesk")));
        QCOMPARE(folder.reason, startupfailure::reasonFor(EISDIR));
        QVERIFY(!folder.anotherCopy);

        // The support folder's parent is a file.
        testsupport::writeFile(support.file(QStringLiteral("plain")), "x");
        const QString under = support.file(QStringLiteral("plain/Noravel"));
        appsupport::overrideDirectory(under);
        const StartupFailure notDir = describe([] { appsupport::ensureDirectory(); });
        appsupport::overrideDirectory(home);
        QCOMPARE(notDir.path, under);
        QCOMPARE(notDir.reason, startupfailure::reasonFor(ENOTDIR));
        QVERIFY(!notDir.anotherCopy);
        QCOMPARE(notDir.what, QStringLiteral("چیزی آماده نشد."));

        // Failures without a file fault: a box that cannot be understood, anything else.
        const StartupFailure damaged =
            describe([] { throw BoxError("a text is not valid UTF-8"); }, boxFile);
        QCOMPARE(damaged.path, boxFile);
        QCOMPARE(damaged.reason, QStringLiteral("محتوای آن خوانده نمی‌شود."));
        QVERIFY(!damaged.anotherCopy);
        const StartupFailure other = describe([] { throw std::runtime_error("no screen"); });
        QCOMPARE(other.reason, QStringLiteral("no screen"));
        QVERIFY(other.path.isEmpty());
    }

    void reasonsAreInPersianForTheCommonCauses()
    {
        for (int code :
             {ENOENT, EACCES, EPERM, EROFS, ENOSPC, EDQUOT, ENOTDIR, EISDIR, EEXIST, EIO}) {
            const QString reason = startupfailure::reasonFor(code);
            QVERIFY2(reason.contains(QChar(0x0627)) || reason.contains(QChar(0x06CC)),
                     qPrintable(QString::number(code) + ": " + reason));
        }
        // Others keep the system's own words rather than a made-up one.
        QCOMPARE(startupfailure::reasonFor(ETIMEDOUT),
                 QString::fromLocal8Bit(std::strerror(ETIMEDOUT)));
    }
};

QTEST_GUILESS_MAIN(TestStartupFailure)
#include "test_startup_failure.moc"
