/*
 * Builds the start-up error window from a made-up failure and reads its texts back from the
 * finished object tree. QtTest runs the check once per data row, with the other-copy flag on and
 * then off. The asset bundle and the fonts are registered once beforehand, because the font checks
 * depend on them.
 */
#include "ui/app/startup_error_window.h"

#include "support/test_support.h"
#include "utils/app_fonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

// What the window shows for a failure: the sentence, the path, the reason, the other-copy
// hint only when asked for, and every text in the theme's default family as registered.
class TestStartupErrorWindow : public QObject {
    Q_OBJECT

    static QQuickItem *text(QObject *window, const char *name)
    {
        auto *item = window->findChild<QQuickItem *>(QString::fromLatin1(name));
        // qFatal ends the whole run, so callers can use the returned pointer without a null check.
        if (!item)
            qFatal("no text %s", name);
        return item;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::registerAssets();
        QVERIFY(appfonts::registerAppFonts().isEmpty());
    }

    void showsTheFailureInTheDefaultFamily_data()
    {
        QTest::addColumn<bool>("anotherCopy");
        QTest::newRow("lock held elsewhere") << true;
        QTest::newRow("any other failure") << false;
    }

    void showsTheFailureInTheDefaultFamily()
    {
        QFETCH(bool, anotherCopy);
        const StartupFailure failure{
            QStringLiteral("پروندهٔ نشانه‌ها باز نشد."),
            QStringLiteral("/home/reader/.local/share/Noravel/Noravel/bookmarked_aye.vesk"),
            QStringLiteral("اجازهٔ دسترسی به آن نیست."), anotherCopy, QStringLiteral("detail")};
        // Declared before the window, so it is destroyed after it; the window's objects must not
        // outlive their engine.
        QQmlEngine engine;
        std::unique_ptr<QObject> window = createStartupErrorWindow(engine, failure);
        QVERIFY(window);
        QCOMPARE(window->property("title").toString(), QStringLiteral("Noravel — خطا"));

        QVERIFY(text(window.get(), "what")->property("text").toString().endsWith(failure.what));
        QVERIFY(text(window.get(), "path")->property("text").toString().contains(failure.path));
        const QString reason = text(window.get(), "reason")->property("text").toString();
        QVERIFY(reason.startsWith(failure.reason));
        // Comparing with the flag tests both directions: the hint must be present in one row and
        // absent in the other.
        QCOMPARE(reason.contains(QStringLiteral("نسخهٔ دیگری از برنامه باز است")), anotherCopy);

        for (const char *name : {"what", "path", "reason", "close"}) {
            const QFont font = text(window.get(), name)->property("font").value<QFont>();
            QCOMPARE(font.family(), QStringLiteral("IranSans"));
            // QFont gives the family asked for, QFontInfo the one actually matched, so the two
            // names differ here.
            QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Sans Arabic"));
        }
    }
};

QTEST_MAIN(TestStartupErrorWindow)
#include "test_startup_error_window.moc"
