// A writer process stores bookmarks and recents as fast as it can and says on its output when
// each operation starts and when it has reported success. The test kills it with SIGKILL at a
// random moment, reopens the boxes and checks that every reported write is there and that at
// most the one in flight is missing. The same executable is the writer (--writer).

#include "data/bookmark_manager.h"
#include "data/recent_aye_manager.h"
#include "platform/app_support.h"

#include "support/test_support.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QtTest>

#include <exception>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

using testsupport::await;

constexpr int kBookmarkIds = 20; // few ids, so replacements pile up and compactions run often

enum class Kind { Bookmark, UnBookmark, Recent, Clear };

// The kind depends on the number alone, so the writer and the model in the test agree on what
// operation 150 did without passing anything but the number. The check for Clear must come first:
// 150 % 5 is 0, which would otherwise make it a Bookmark.
Kind kindOf(qint64 seq)
{
    if (seq % 151 == 150)
        return Kind::Clear;
    switch (seq % 5) {
    case 0:
    case 1:
    case 2:
        return Kind::Bookmark;
    case 3:
        return Kind::UnBookmark;
    default:
        return Kind::Recent;
    }
}

// Gives ids from 1 to kBookmarkIds for any number from zero up. Numbers 0 and 20 both give id 1,
// so the later bookmark replaces the earlier one.
std::int64_t idOf(qint64 seq)
{
    return (seq * 7) % kBookmarkIds + 1;
}

// Only id and tr vary with the number. readBoxes() turns tr back into the number, which shows
// which write an entry came from.
SourehItemPtr ayah(qint64 seq)
{
    auto a = std::make_shared<SourehItem>();
    a->id = idOf(seq);
    a->arabic = QStringLiteral(u"إِنَّا أَعْطَيْنَاكَ");
    a->chapter = 108;
    a->verse = 1;
    a->tr = QString::number(seq); // tells the versions of one ayah apart
    a->search = QStringLiteral("s");
    return a;
}

// Writes straight to the descriptor: a line held in a stdio buffer would die with the process, and
// a finished operation would then look unreported. A short or failed write ends the process at
// once, since its report could no longer be relied on.
void say(const QByteArray &line)
{
    const QByteArray l = line + '\n';
    if (::write(1, l.constData(), size_t(l.size())) != l.size())
        std::_Exit(2);
}

// Runs until it is killed. For each number the "B" line goes out before the operation starts and
// the "K" line only after await() has returned, so at most one "B" is left without its "K".
int writerMain(const QString &dir, qint64 seq)
{
    appsupport::overrideDirectory(dir);
    await(BookmarkManager::init());
    await(RecentAyeManager::init());
    // The test starts its kill delay only after this line, when both boxes are open.
    say("ready");
    for (;; ++seq) {
        say("B " + QByteArray::number(seq));
        switch (kindOf(seq)) {
        case Kind::Bookmark:
            await(bookmarkManager().bookmark(ayah(seq)));
            break;
        case Kind::UnBookmark:
            await(bookmarkManager().unBookmark(ayah(seq)));
            break;
        case Kind::Recent:
            await(recentAyeManager().addToRecent(ayah(seq)));
            break;
        case Kind::Clear:
            await(recentAyeManager().clearAll());
            break;
        }
        say("K " + QByteArray::number(seq));
    }
}

// Tells the outcome by exit code: 3 when the box is locked, with the message on standard output,
// and 0 when it opened.
int tryOpenMain(const QString &dir)
{
    appsupport::overrideDirectory(dir);
    try {
        await(BookmarkManager::init());
    } catch (const box::BoxLockedError &e) {
        say(e.what());
        return 3;
    }
    return 0;
}

// What the boxes must hold: bookmark id -> seq, recents in key order as (key, seq).
struct Model {
    std::map<std::int64_t, qint64> bookmarks;
    std::vector<std::pair<std::uint32_t, qint64>> recents;
    std::uint32_t nextKey = 0;

    // Replays one operation in memory. Clear also restarts the keys: numbers 4, 9 and so on up to
    // 149 take keys 0 to 29, 150 clears, and 154 gets key 0 again.
    void apply(qint64 seq)
    {
        switch (kindOf(seq)) {
        case Kind::Bookmark:
            bookmarks[idOf(seq)] = seq;
            break;
        case Kind::UnBookmark:
            bookmarks.erase(idOf(seq));
            break;
        case Kind::Recent:
            recents.emplace_back(nextKey++, seq);
            break;
        case Kind::Clear:
            recents.clear();
            nextKey = 0;
            break;
        }
    }
    // nextKey takes part in the comparison, so a box with the right entries but a wrong key
    // counter still counts as different.
    bool operator==(const Model &) const = default;
};

// Builds a Model from the open boxes, so both managers must be initialised first. The recents list
// runs opposite to the keys: with three keys, the first one belongs to items[2].
Model readBoxes()
{
    Model m;
    for (const auto &a : bookmarkManager().bookmarks())
        m.bookmarks[a->id] = a->tr.toLongLong();
    const auto keys = recentAyeManager().box()->keys();
    const auto items = recentAyeManager().recentAye();
    for (std::size_t i = 0; i < keys.size(); ++i)
        m.recents.emplace_back(std::get<std::uint32_t>(keys[i]),
                               items[qsizetype(keys.size() - 1 - i)]->tr.toLongLong());
    m.nextKey = std::uint32_t(recentAyeManager().box()->nextAutoKey());
    return m;
}

} // namespace

class TestBoxDurability : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    // Returns without waiting for the process to be up, so callers wait on it themselves. Separate
    // channels keep error output out of the lines the test parses.
    QProcess *start(const QStringList &args)
    {
        auto *p = new QProcess(this);
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments(args);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start();
        return p;
    }

private Q_SLOTS:
    // This process holds the box while the first child tries to open it. Once it is closed here,
    // the same command must succeed, which shows that the refusal came from the lock.
    void secondProcessIsRefused()
    {
        const QString dir = m_tmp.filePath("lock");
        appsupport::overrideDirectory(dir);
        await(BookmarkManager::init());
        QProcess *p = start({"--try-open", dir});
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 3);
        QVERIFY(p->readAllStandardOutput().contains("already open in another process"));
        await(bookmarkManager().closeBox());
        p = start({"--try-open", dir});
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
    }

    // The boxes and the model carry over from one kill to the next, so each writer continues on
    // files that earlier kills have left behind.
    void everyReportedWriteSurvivesKill()
    {
        const QString dir = m_tmp.filePath("kill");
        Model model;
        qint64 nextSeq = 0;
        int iterations = 0, inFlightLanded = 0, inFlightLost = 0;
        QElapsedTimer clock;
        clock.start();
        // A few hundred kills, but bounded in time on a slow machine.
        while (iterations < 300 && clock.elapsed() < 240000) {
            ++iterations;
            QProcess *p = start({"--writer", dir, QString::number(nextSeq)});
            QByteArray out;
            // The chunk that brings "ready" may already hold operation lines, so everything read
            // is kept for parsing.
            while (!out.contains("ready\n")) {
                QVERIFY2(p->waitForReadyRead(30000), "the writer did not start");
                out += p->readAllStandardOutput();
            }
            QTest::qSleep(int(QRandomGenerator::global()->bounded(1, 40)));
            p->kill();
            QVERIFY(p->waitForFinished(30000));
            // Makes sure the writer died from the kill and did not exit by itself, as say() does
            // on a failed write.
            QCOMPARE(p->exitStatus(), QProcess::CrashExit);
            // Lines written just before the kill are still to be read; without them a reported
            // write would be missing from the model.
            out += p->readAllStandardOutput();
            delete p;

            std::optional<qint64> inFlight;
            // Output "B 7", "K 7", "B 8" applies 7 to the model and leaves nextSeq at 8 with 8 in
            // flight. The "ready" line and the empty piece after the last newline match neither
            // branch.
            for (const QByteArray &line : out.split('\n')) {
                if (line.startsWith("B ")) {
                    QVERIFY(!inFlight);
                    inFlight = line.mid(2).toLongLong();
                    QCOMPARE(*inFlight, nextSeq);
                } else if (line.startsWith("K ")) {
                    QCOMPARE(line.mid(2).toLongLong(), *inFlight);
                    model.apply(*inFlight);
                    inFlight.reset();
                    ++nextSeq;
                }
            }

            appsupport::overrideDirectory(dir);
            await(BookmarkManager::init());
            await(RecentAyeManager::init());
            const Model found = readBoxes();
            // The next writer opens the same boxes, so they must be closed here first.
            await(recentAyeManager().closeBox());
            await(bookmarkManager().closeBox());
            // If the operation in flight would have changed nothing, both allowed states are equal
            // and it is counted as lost.
            if (found == model) {
                if (inFlight)
                    ++inFlightLost;
            } else {
                QVERIFY2(inFlight, qPrintable(QStringLiteral("boxes differ after a kill at %1 with "
                                                             "nothing in flight")
                                                  .arg(nextSeq)));
                // Works on a copy, so the operation in flight must be there completely or not at
                // all; a partial effect matches neither model.
                Model withInFlight = model;
                withInFlight.apply(*inFlight);
                QVERIFY2(found == withInFlight,
                         qPrintable(QStringLiteral("boxes differ from every allowed state after "
                                                   "a kill during %1")
                                        .arg(*inFlight)));
                // The operation is on disk although it was never reported, so later rounds must
                // expect it.
                model = withInFlight;
                ++inFlightLanded;
            }
            if (inFlight)
                ++nextSeq; // the writer never reuses a number it has started
            // SIGKILL never tears a frame (the kernel finishes the write first); a power cut can.
            // Now and then leave a half frame behind, as one would, for the next writer to repair.
            if (iterations % 7 == 0) {
                // Rounds 7, 21 and so on pick the recents, rounds 14, 28 and so on the bookmarks.
                // The model stays as it is, so the next comparison also checks that the added
                // bytes changed no entry.
                const char *name = iterations % 2 ? "/recent_aye.vesk" : "/bookmarked_aye.vesk";
                QFile f(dir + name);
                QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Append));
                const QByteArray whole =
                    f.size() > 0 ? (f.seek(0), f.read(64)) : QByteArray(40, '\x7f');
                QVERIFY(f.seek(f.size()));
                // The upper bound is exclusive: from 64 bytes read, between 1 and 63 are appended.
                f.write(whole.left(int(QRandomGenerator::global()->bounded(1, int(whole.size())))));
                f.close();
            }
        }
        qInfo("%d kills, %lld operations; the one in flight was kept %d times, lost %d times",
              iterations, nextSeq, inFlightLanded, inFlightLost);
        // The time limit can end the loop early; too few kills fail the test instead of letting it
        // pass on little evidence.
        QVERIFY(iterations >= 50);
    }
};

// The child modes are handled before the tests, so a process started by start() does its one job
// and never runs the tests itself. Other arguments go on to Qt Test.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--writer") == 0)
        return writerMain(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    if (argc == 3 && qstrcmp(argv[1], "--try-open") == 0)
        return tryOpenMain(QString::fromLocal8Bit(argv[2]));
    TestBoxDurability test;
    return QTest::qExec(&test, argc, argv);
}

#include "box_durability.moc"
