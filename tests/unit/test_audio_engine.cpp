#include "platform/audio_engine.h"
#include "platform/mpv_library.h"

#include <QFile>
#include <QtTest>

#include <clocale>

namespace {
bool libmpvMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(mpvlib::libraryName());
}
} // namespace

class TestAudioEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Start-up's check creates an engine and lets the library go again, so that a program at
    // rest does not carry it; the first player loads it for good. Qt applies the user's locale
    // at start and libmpv may refuse to start under an LC_NUMERIC other than "C", so the check
    // puts it back for the whole process.
    void checkLeavesTheLibraryUnloadedAndTheLocaleC()
    {
        if (!std::setlocale(LC_NUMERIC, "C.UTF-8"))
            QSKIP("the C.UTF-8 locale is not available");
        QVERIFY(!libmpvMapped());
        audioengine::initialize();
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
        QVERIFY(!libmpvMapped());
        QVERIFY(!mpvlib::isLoaded());

        mpvlib::load();
        QVERIFY(libmpvMapped());
        mpv_handle *engine = mpv_create();
        QVERIFY(engine);
        mpv_terminate_destroy(engine);
        // A check after that keeps the library.
        audioengine::initialize();
        QVERIFY(libmpvMapped());
        QVERIFY(mpvlib::isLoaded());
    }
};

QTEST_GUILESS_MAIN(TestAudioEngine)
#include "test_audio_engine.moc"
