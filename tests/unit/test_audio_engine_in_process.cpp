#include "platform/audio_engine.h"
#include "platform/mpv_library.h"
#include "support/test_support.h"

#include <QtTest>

namespace {
bool libmpvMapped()
{
    return testsupport::readFile(QStringLiteral("/proc/self/maps")).contains(mpvlib::libraryName());
}
} // namespace

// The check without a helper process (Windows, or no fork): on a worker thread here, and the
// library let go afterwards unless a player has loaded it meanwhile.
class TestAudioEngineInProcess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkLetsTheLibraryGoUnlessAPlayerKeepsIt()
    {
        QVERIFY(!libmpvMapped());
        audioengine::initialize();
        QVERIFY(!libmpvMapped());
        QVERIFY(!mpvlib::isLoaded());

        mpvlib::load();
        QVERIFY(libmpvMapped());
        audioengine::initialize();
        QVERIFY(libmpvMapped());
        QVERIFY(mpvlib::isLoaded());
        mpv_handle *engine = mpv_create();
        QVERIFY(engine);
        mpv_terminate_destroy(engine);
    }
};

QTEST_GUILESS_MAIN(TestAudioEngineInProcess)
#include "test_audio_engine_in_process.moc"
