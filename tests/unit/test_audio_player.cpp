// The player against the real engine with a silent audio output, on MP3 files made here.
#include "platform/audio_engine.h"
#include "platform/audio_player.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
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
        sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                                          QStringLiteral("-c"), QStringLiteral("1"), path,
                                          QStringLiteral("synth"), seconds, QStringLiteral("sine"),
                                          QStringLiteral("440")});
        if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
            qFatal("sox could not make %s: %s", qPrintable(path), sox.readAllStandardError().constData());
        return path;
    }

    // Waits for the next completion(true) or until ms pass; returns whether it came.
    static bool waitForCompletion(QSignalSpy &spy, int ms)
    {
        const int before = countOf(spy, true);
        QElapsedTimer timer;
        timer.start();
        while (countOf(spy, true) == before && timer.elapsed() < ms)
            spy.wait(50);
        return countOf(spy, true) > before;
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
        for (int round = 1; round <= 2; ++round) {
            QCOMPARE(runErrorOf(player.open(m_short)), QString());
            QVERIFY(player.isPlaying());
            QVERIFY(waitForCompletion(completion, 10000));
            QVERIFY(!player.isPlaying());
            // Nothing more for the same file.
            QVERIFY(!waitForCompletion(completion, 700));
            QCOMPARE(countOf(completion, true), round);
            QCOMPARE(countOf(completion, false), round); // each open announces a new file
        }
    }

    void speedTwoShortensPlayback()
    {
        // The speed is set before a first file; the timed file is the player's second, so
        // the factor must also carry over to later files.
        auto playedMs = [this](double speed) {
            AudioPlayer player;
            player.setSpeed(speed);
            QSignalSpy completion(&player, &AudioPlayer::completion);
            if (!runErrorOf(player.open(m_short)).isEmpty() || !waitForCompletion(completion, 10000))
                return qint64(-1);
            QElapsedTimer timer;
            timer.start();
            if (!runErrorOf(player.open(m_long)).isEmpty() || !waitForCompletion(completion, 15000))
                return qint64(-1);
            return timer.elapsed();
        };
        const qint64 normal = playedMs(1.0);
        const qint64 fast = playedMs(2.0);
        QVERIFY(normal > 0 && fast > 0);
        // A 2 s file: about 2 s against about 1 s; only the proportion is checked.
        QVERIFY2(fast * 4 < normal * 3, qPrintable(QStringLiteral("1.0x %1 ms, 2.0x %2 ms").arg(normal).arg(fast)));
    }

    void pauseHoldsPlayback()
    {
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        QCOMPARE(runErrorOf(player.open(m_short)), QString());
        QCOMPARE(runErrorOf(player.pause()), QString());
        QVERIFY(!player.isPlaying());
        // Well past the file's length: a paused file does not end.
        QVERIFY(!waitForCompletion(completion, 1500));
        player.play();
        QVERIFY(waitForCompletion(completion, 10000));
        QCOMPARE(countOf(completion, true), 1);
    }

    void stopAndReplaceDoNotComplete()
    {
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        QCOMPARE(runErrorOf(player.open(m_short)), QString());
        QCOMPARE(runErrorOf(player.stop()), QString());
        QVERIFY(!player.isPlaying());
        QVERIFY(!waitForCompletion(completion, 1500));

        // Replacing a file in play: only the replacement completes.
        QCOMPARE(runErrorOf(player.open(m_long)), QString());
        QCOMPARE(runErrorOf(player.open(m_short)), QString());
        QVERIFY(waitForCompletion(completion, 10000));
        QVERIFY(!waitForCompletion(completion, 2500));
        QCOMPARE(countOf(completion, true), 1);

        // An open overtaken before it started playing completes quietly.
        auto first = errorOf(player.open(m_long));
        QCOMPARE(runErrorOf(player.open(m_short)), QString());
        QCOMPARE(QCoro::waitFor(std::move(first)), QString());
        QVERIFY(waitForCompletion(completion, 10000));
        QCOMPARE(countOf(completion, true), 2);
    }

    void playAfterStopStartsAgain()
    {
        AudioPlayer player;
        QSignalSpy completion(&player, &AudioPlayer::completion);
        QCOMPARE(runErrorOf(player.open(m_short)), QString());
        QCOMPARE(runErrorOf(player.stop()), QString());
        player.play();
        QVERIFY(waitForCompletion(completion, 10000));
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
        QVERIFY(waitForCompletion(completion, 10000));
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
        QVERIFY(!waitForCompletion(completion, 1000));
    }
};

QTEST_GUILESS_MAIN(TestAudioPlayer)
#include "test_audio_player.moc"
