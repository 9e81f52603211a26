// The player against the real engine with a silent audio output, on MP3 files made here.
#include "platform/audio_engine.h"
#include "platform/audio_player.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <random>

namespace {

QCoro::Task<QString> errorOf(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (const std::exception &e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

QString runErrorOf(QCoro::Task<> task)
{
    return QCoro::waitFor(errorOf(std::move(task)));
}

int countOf(const QSignalSpy &spy, bool value)
{
    int n = 0;
    for (const auto &args : spy)
        n += args.at(0).toBool() == value ? 1 : 0;
    return n;
}

} // namespace

class TestAudioPlayer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_short; // 0.6 s
    QString m_long;  // 2.0 s
    QString m_damaged;

    QString tone(const QString &name, const QString &seconds)
    {
        const QString path = m_dir.filePath(name);
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                   QStringLiteral("-c"), QStringLiteral("1"), path, QStringLiteral("synth"),
                   seconds, QStringLiteral("sine"), QStringLiteral("440")});
        if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
            qFatal("sox could not make %s: %s", qPrintable(path),
                   sox.readAllStandardError().constData());
        return path;
    }

    // Waits until `total` completions have arrived since the spy began, or until ms pass.
    // Counted against a total, not from the call: the end of a short file can arrive while
    // open() is still being awaited (its events drained in one batch on a busy machine).
    static bool waitForCompletions(QSignalSpy &spy, int total, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (countOf(spy, true) < total && timer.elapsed() < ms)
            spy.wait(50);
        return countOf(spy, true) >= total;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AudioPlayer::setAudioOutput(QStringLiteral("null"));
        audioengine::initialize();
        m_short = tone(QStringLiteral("short.mp3"), QStringLiteral("0.6"));
        m_long = tone(QStringLiteral("long.mp3"), QStringLiteral("2.0"));
        // A download that is not audio at all: the engine must refuse it, not wait.
        m_damaged = m_dir.filePath(QStringLiteral("damaged.mp3"));
        QFile damaged(m_damaged);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        std::mt19937 rng(7);
        QByteArray noise(4000, Qt::Uninitialized);
        for (auto &c : noise)
            c = static_cast<char>(rng());
        damaged.write(noise);
    }

    void completionOncePerFile()
    {
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        QSignalSpy playing(&player, &AudioPlayer::playingChanged);
        for (int round = 1; round <= 2; ++round) {
            QCOMPARE(runErrorOf(player.open(m_short)), QString());
            QVERIFY(waitForCompletions(completion, round, 10000));
            QVERIFY(!player.isPlaying());
            // Nothing more for the same file.
            QVERIFY(!waitForCompletions(completion, round + 1, 700));
            QCOMPARE(countOf(completion, false), round); // each open announces a new file
            // Each file played, then stopped playing (checked on the signals: a short file
            // may be over before open() returns).
            QCOMPARE(countOf(playing, true), round);
            QCOMPARE(countOf(playing, false), round);
        }
    }

    void endDrainedWithTheOpenIsReportedOnce()
    {
        // The GUI thread is held up for longer than the file plays, so the file's start and
        // its end reach the player in one batch of engine events.
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        QTimer::singleShot(0, [] { QThread::msleep(2000); });
        QCOMPARE(runErrorOf(player.open(m_short)), QString());
        QVERIFY(waitForCompletions(completion, 1, 10000));
        QVERIFY(!player.isPlaying());
        QVERIFY(!waitForCompletions(completion, 2, 700));
    }

    void speedCarriesOverAndShortensPlayback()
    {
        // Two players at once, one at the reader's top speed, set before its first file so that
        // it must carry over to the timed second file. Timed side by side, so that load on
        // the machine slows both; only the proportion is checked.
        AudioPlayer normal;
        AudioPlayer fast;
        fast.setSpeed(2.5);
        QSignalSpy normalDone(&normal, &AudioPlayer::completion);
        QSignalSpy fastDone(&fast, &AudioPlayer::completion);
        QCOMPARE(runErrorOf(normal.open(m_short)), QString());
        QCOMPARE(runErrorOf(fast.open(m_short)), QString());
        QVERIFY(waitForCompletions(normalDone, 1, 10000));
        QVERIFY(waitForCompletions(fastDone, 1, 10000));

        QElapsedTimer clock;
        qint64 normalMs = -1;
        qint64 fastMs = -1;
        connect(&normal, &AudioPlayer::completion, this, [&](bool done) {
            if (done)
                normalMs = clock.elapsed();
        });
        connect(&fast, &AudioPlayer::completion, this, [&](bool done) {
            if (done)
                fastMs = clock.elapsed();
        });
        clock.start();
        auto normalOpen = errorOf(normal.open(m_long));
        auto fastOpen = errorOf(fast.open(m_long));
        QCOMPARE(QCoro::waitFor(std::move(normalOpen)), QString());
        QCOMPARE(QCoro::waitFor(std::move(fastOpen)), QString());
        QVERIFY(waitForCompletions(normalDone, 2, 15000));
        QVERIFY(waitForCompletions(fastDone, 2, 15000));
        // A 2 s file: about 2 s against under 1 s.
        QVERIFY2(fastMs >= 0 && fastMs * 4 < normalMs * 3,
                 qPrintable(QStringLiteral("1.0x %1 ms, 2.5x %2 ms").arg(normalMs).arg(fastMs)));
    }

    void pauseHoldsPlayback()
    {
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        // Paused before the file has started, so it cannot have ended first.
        auto opened = errorOf(player.open(m_short));
        QCOMPARE(runErrorOf(player.pause()), QString());
        QCOMPARE(QCoro::waitFor(std::move(opened)), QString());
        QVERIFY(!player.isPlaying());
        // Well past the file's length: a paused file does not end.
        QVERIFY(!waitForCompletions(completion, 1, 1500));
        player.play();
        QVERIFY(player.isPlaying());
        QVERIFY(waitForCompletions(completion, 1, 10000));
        QVERIFY(!waitForCompletions(completion, 2, 700));
    }

    void stopAndReplaceDoNotComplete()
    {
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        // Stopped before the file has started: nothing can end on its own.
        auto opened = errorOf(player.open(m_short));
        QCOMPARE(runErrorOf(player.stop()), QString());
        QCOMPARE(QCoro::waitFor(std::move(opened)), QString());
        QVERIFY(!player.isPlaying());
        QVERIFY(!waitForCompletions(completion, 1, 1500));

        // Stopped while it plays.
        QCOMPARE(runErrorOf(player.open(m_long)), QString());
        QCOMPARE(runErrorOf(player.stop()), QString());
        QVERIFY(!waitForCompletions(completion, 1, 2500));

        // Replacing a file in play: only the replacement completes.
        QCOMPARE(runErrorOf(player.open(m_long)), QString());
        QCOMPARE(runErrorOf(player.open(m_short)), QString());
        QVERIFY(waitForCompletions(completion, 1, 10000));
        QVERIFY(!waitForCompletions(completion, 2, 2500));

        // An open overtaken before it started playing completes quietly.
        auto first = errorOf(player.open(m_long));
        QCOMPARE(runErrorOf(player.open(m_short)), QString());
        QCOMPARE(QCoro::waitFor(std::move(first)), QString());
        QVERIFY(waitForCompletions(completion, 2, 10000));
        QVERIFY(!waitForCompletions(completion, 3, 2500));
    }

    void playAfterStopStartsAgain()
    {
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        auto opened = errorOf(player.open(m_short));
        QCOMPARE(runErrorOf(player.stop()), QString());
        QCOMPARE(QCoro::waitFor(std::move(opened)), QString());
        player.play();
        QVERIFY(waitForCompletions(completion, 1, 10000));
    }

    void damagedFileReportsAnError()
    {
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        const QString error = runErrorOf(player.open(m_damaged));
        QVERIFY2(!error.isEmpty(), "a file the engine cannot play must fail the open");
        QVERIFY(!player.isPlaying());
        QCOMPARE(countOf(completion, true), 0);
        // A missing file the same way.
        QVERIFY(!runErrorOf(player.open(m_dir.filePath(QStringLiteral("absent.mp3")))).isEmpty());

        // Without an open waiting, the failure arrives as a signal.
        QSignalSpy errors(&player, &AudioPlayer::errorOccurred);
        QCOMPARE(runErrorOf(player.stop()), QString());
        player.play(); // plays the last opened (missing) file again
        QVERIFY(errors.wait(10000));
        // And the player still plays good files afterwards.
        QCOMPARE(runErrorOf(player.open(m_short)), QString());
        QVERIFY(waitForCompletions(completion, 1, 10000));
    }

    void releasedPlayerRefusesToOpen()
    {
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        auto pending = errorOf(player.open(m_long));
        player.release();
        QVERIFY(player.isReleased());
        QCOMPARE(QCoro::waitFor(std::move(pending)), QString());
        QVERIFY(!player.isPlaying());
        QVERIFY(!runErrorOf(player.open(m_short)).isEmpty());
        player.play();
        QVERIFY(!waitForCompletions(completion, 1, 1000));
    }
};

QTEST_GUILESS_MAIN(TestAudioPlayer)
#include "test_audio_player.moc"
