// Database figures: the first query of a first run (copy + open) against cp + the sqlite3
// shell, and the big reads against a bare sqlite3_step loop over the same rows.
#include "bench_support.h"

#include "platform/allocator.h"
#include "platform/app_support.h"
#include "services/database_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

template <class T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> value;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        value.emplace(co_await task);
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done)
        loop.exec();
    return std::move(*value);
}

// Reads every column of every row in the form the program needs: text as UTF-16, which
// the shipped database stores, so neither side pays for a conversion.
size_t bareLoop(sqlite3 *db, const char *sql, std::optional<std::int64_t> bound)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (bound)
        sqlite3_bind_int64(stmt, 1, *bound);
    size_t bytes = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
                sqlite3_column_text16(stmt, c);
                bytes += size_t(sqlite3_column_bytes16(stmt, c));
            } else {
                bytes += size_t(sqlite3_column_int64(stmt, c));
            }
        }
    }
    sqlite3_finalize(stmt);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    allocator::tune(); // as the program does at start-up
    QCoreApplication app(argc, argv);
    bench::registerAssets();
    const int runs = 15;

    // First run: copy the asset into a fresh folder, open it, answer one query.
    const double firstQuery = bench::medianMs(runs, [] {
        QTemporaryDir dir;
        appsupport::overrideDirectory(dir.path());
        DatabaseService service;
        await(service.getSourehById(1));
    });
    const QString shellCommand =
        QStringLiteral("cp '%1' \"$D/quran.db\" && sqlite3 -readonly \"$D/quran.db\" "
                       "'SELECT * FROM ChapterProperty WHERE Id = 1' >/dev/null")
            .arg(QStringLiteral(NORAVEL_QURAN_DB));
    const double copyFloor = bench::medianMs(runs, [&] {
        QTemporaryDir dir;
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("D"), dir.path());
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), shellCommand});
        shell.waitForFinished();
    });
    bench::figure("first query incl. first-run copy (vs cp + sqlite3 shell)", firstQuery, copyFloor,
                  "ms");

    QTemporaryDir dir;
    appsupport::overrideDirectory(dir.path());
    DatabaseService service;
    const SourehPtr baqara = await(service.getSourehById(2));
    sqlite3 *bare = nullptr;
    sqlite3_open_v2(appsupport::filePath(QStringLiteral("quran.db")).toUtf8().constData(), &bare,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The floor gets the same mapping as the service: no page cache to fill.
    sqlite3_exec(bare, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);

    size_t sink = 0;
    // Results are released outside the timed part: freeing them is the caller's business.
    std::vector<SourehItemPtr> kept;
    const auto timedRead = [&](auto makeTask) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            kept.clear();
            const auto start = std::chrono::steady_clock::now();
            kept = await(makeTask());
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            sink += kept.size();
        }
        return bench::median(times);
    };
    const double surah = timedRead([&] { return service.getSourehItem(baqara); });
    const double surahFloor = bench::medianMs(
        runs, [&] { sink += bareLoop(bare, "SELECT * FROM Quran WHERE chapter = ?", 2); });
    bench::figure("getSourehItems surah 2, 286 ayahs (vs bare step loop)", surah, surahFloor, "ms");

    const double before = bench::peakRssMiB();
    const double all = timedRead([&] { return service.getAyeAll(); });
    const double allFloor =
        bench::medianMs(runs, [&] { sink += bareLoop(bare, "SELECT * FROM Quran", std::nullopt); });
    bench::figure("getAyeAll, 6236 ayahs (vs bare step loop)", all, allFloor, "ms");
    bench::figure("peak RSS after getAyeAll (vs RSS before it)", bench::peakRssMiB(), before,
                  "MiB");
    sqlite3_close(bare);
    std::fprintf(stderr, "checksum %zu\n", sink);
    return 0;
}
