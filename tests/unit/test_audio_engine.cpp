#include "platform/audio_engine.h"
#include "platform/mpv_library.h"
#include "support/test_support.h"

#include <QtTest>

#include <clocale>

namespace {
bool libmpvMapped()
{
    return testsupport::readFile(QStringLiteral("/proc/self/maps")).contains(mpvlib::libraryName());
}
} // namespace

// Start-up's check of the audio engine, in the helper process that main() prepares first
// thing: it passes with the installed libmpv and leaves nothing of the library in this
// process, which the first player then loads for good.
class TestAudioEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkRunsInTheHelperProcess()
    {
        // Qt applies the user's locale at start; libmpv refuses another LC_NUMERIC than "C".
        if (std::setlocale(LC_NUMERIC, "C.UTF-8"))
            QVERIFY(QByteArray(std::setlocale(LC_NUMERIC, nullptr)) != "C");
        audioengine::initialize();
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
        QVERIFY(!libmpvMapped());
        QVERIFY(!mpvlib::isLoaded());

        mpvlib::load();
        QVERIFY(libmpvMapped());
        mpv_handle *engine = mpv_create();
        QVERIFY(engine);
        mpv_terminate_destroy(engine);
    }
};

int main(int argc, char *argv[])
{
    audioengine::prepare(); // as main() does: before anything starts a thread
    QCoreApplication app(argc, argv);
    TestAudioEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_audio_engine.moc"
