#include "platform/audio_engine.h"

#include <QtTest>

#include <mpv/client.h>

#include <clocale>

class TestAudioEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt applies the user's locale at start; libmpv may refuse to start under an LC_NUMERIC
    // other than "C", so the start-up step puts it back for the whole process.
    void initializeRestoresTheCNumericLocale()
    {
        if (!std::setlocale(LC_NUMERIC, "C.UTF-8"))
            QSKIP("the C.UTF-8 locale is not available");
        audioengine::initialize();
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
        mpv_handle *engine = mpv_create();
        QVERIFY(engine);
        mpv_terminate_destroy(engine);
    }
};

QTEST_GUILESS_MAIN(TestAudioEngine)
#include "test_audio_engine.moc"
