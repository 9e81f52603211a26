/*
 * Copies the database asset to disk on first use, opens the copy once and runs the SQL as tasks on
 * the worker thread. The queries are coroutines: they await the shared connection, post a lambda
 * that runs the statement and builds the records, and resume on the calling thread with finished
 * rows. Only the calling thread touches m_database, m_opening and m_openingsStarted, so they need
 * no lock, while statements are run only inside worker tasks.
 */
#include "services/database_service.h"

#include "common/exception.h"
#include "platform/app_support.h"
#include "services/sqlite.h"
#include "services/sqlite_worker.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdint>
#include <sqlite3.h>

#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
const QString databaseFileName = QStringLiteral("quran.db");

std::string describe(const QString &path)
{
    return path.toStdString();
}

// The asset is a view of the mapped asset bundle: once copied, its pages would stay resident
// for the whole session although the program reads only the copy. They are clean pages of a
// read-only file mapping, so dropping them loses nothing.
void releasePages(const uchar *data, qint64 size)
{
#if defined(__linux__)
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Rounds the start up and the end down, so that only pages wholly inside the asset are dropped
    // and madvise gets an aligned address. With 4096-byte pages, an asset at 10000 of size 10000
    // gives begin 12288 and end 16384: one page.
    const auto begin = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const auto end = (std::uintptr_t(data) + std::uintptr_t(size)) & ~(page - 1);
    // An asset that fills no whole page can leave begin past end, and the unsigned difference
    // would wrap to a huge length.
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

// Every ayah read, its `column` ranked before anything else of the row is converted.
std::vector<SourehItemPtr> rankedAyahs(SqliteConnection &db, const char *column,
                                       const AyeRank &rank)
{
    SqliteStatement &statement = db.statement("SELECT * FROM Quran");
    const SqliteStatement::Run run(statement);
    sqlite3_stmt *stmt = statement.handle();
    int c = -1;
    for (int i = 0; i < sqlite3_column_count(stmt) && c < 0; ++i) {
        if (std::string_view(sqlite3_column_name(stmt, i)) == column)
            c = i;
    }
    if (c < 0)
        throw QueryError(std::string("the Quran table has no column ") + column);
    // Buckets indexed by rank, joined in ascending order at the end; rows of equal rank keep the
    // order they were read in. Rows A, B, C, D ranked 2, 0, -1, 2 come out as B, A, D.
    std::vector<std::vector<SourehItemPtr>> ranks;
    const SqlRow row(stmt, SourehItem::columns());
    RecordBlocks<SourehItem> records;
    while (statement.step()) {
        const int type = sqlite3_column_type(stmt, c);
        // Checked before the text is fetched: SQLite would convert a number to text silently, and
        // the column's type is undefined after a conversion. NULL passes and reaches the rank as
        // an empty view.
        if (type != SQLITE_TEXT && type != SQLITE_NULL)
            throw TypeError(std::string("column '") + column + "' holds a value that is not text");
        // The shipped database is UTF-16: the text is read where SQLite keeps it.
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(stmt, c));
        // The size is in bytes and a QChar takes two, so 10 bytes make a view of 5. The view is
        // valid only until the next step.
        const int r = rank(QStringView(text, sqlite3_column_bytes16(stmt, c) / 2));
        if (r < 0)
            continue;
        if (std::size_t(r) >= ranks.size())
            ranks.resize(std::size_t(r) + 1);
        std::shared_ptr<SourehItem> record = records.next();
        SourehItem::fromMap(row, *record);
        ranks[std::size_t(r)].push_back(std::move(record));
    }
    std::vector<SourehItemPtr> out;
    for (auto &kept : ranks)
        out.insert(out.end(), std::make_move_iterator(kept.begin()),
                   std::make_move_iterator(kept.end()));
    return out;
}
} // namespace

// Built by the first call. The worker hands results back on the thread that created it, so that
// call belongs on the GUI thread.
DatabaseService &DatabaseService::instance()
{
    static DatabaseService service;
    return service;
}

DatabaseService::DatabaseService(QString assetPath)
    : m_assetPath(std::move(assetPath)), m_worker(std::make_unique<SqliteWorker>())
{
}

// The worker goes first: it may still hold a task that uses the connection.
DatabaseService::~DatabaseService()
{
    // Members die in reverse order of declaration, which would release m_database before m_worker.
    m_worker.reset();
}

// Called only from worker tasks, which run one at a time, so two callers cannot copy the asset at
// once.
QString DatabaseService::ensureDatabaseFile() const
{
    appsupport::ensureDirectory();
    const QString path = appsupport::filePath(databaseFileName);
    const QFileInfo info(path);
    // exists() is false for a link whose target is missing. Testing isSymLink() too keeps such a
    // link from being replaced by a copy; opening it then reports the error.
    if (info.exists() || info.isSymLink()) {
        if (info.isDir())
            throw DatabaseOpenError("the database path " + describe(path)
                                    + " is a folder, not a database file; move it away");
        return path;
    }

    QFile asset(m_assetPath);
    if (!asset.open(QIODevice::ReadOnly))
        throw DatabaseOpenError("cannot read the database asset " + describe(m_assetPath) + ": "
                                + asset.errorString().toStdString());
    // Written under a temporary name and renamed when complete, so an interrupted first run
    // never leaves a truncated database that later runs would keep.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw DatabaseOpenError("cannot create " + describe(path) + ": "
                                + out.errorString().toStdString());
    const qint64 size = asset.size();
    if (const uchar *mapped = asset.map(0, size)) {
        if (out.write(reinterpret_cast<const char *>(mapped), size) != size)
            throw DatabaseOpenError("cannot write " + describe(path) + ": "
                                    + out.errorString().toStdString());
        releasePages(mapped, size);
    } else {
        const QByteArray bytes = asset.readAll();
        // readAll() returns short data when it fails, hence the comparison with the asset's size.
        // Throwing before commit() discards the temporary file, so the next attempt copies again.
        if (bytes.size() != size || out.write(bytes) != bytes.size())
            throw DatabaseOpenError("cannot copy the database asset to " + describe(path) + ": "
                                    + out.errorString().toStdString());
    }
    if (!out.commit())
        throw DatabaseOpenError("cannot write " + describe(path) + ": "
                                + out.errorString().toStdString());
    return path;
}

AsyncResult<QString> DatabaseService::_getDatabasePath()
{
    return m_worker->run([this] { return ensureDatabaseFile(); });
}

AsyncResult<DatabaseService::Database> DatabaseService::_initDatabase()
{
    // Counted when the opening is posted, so failed attempts count too.
    ++m_openingsStarted;
    return m_worker->run([this] {
        const QString path = ensureDatabaseFile();
        return std::make_shared<SqliteConnection>(SqliteConnection::openReadOnly(path));
    });
}

// Takes the result by value: the coroutine's own copy stays usable after m_opening is reset. Every
// exception goes into the result, because opening() does not await this task.
QCoro::Task<> DatabaseService::runOpening(AsyncResult<Database> result)
{
    try {
        Database db = co_await _initDatabase();
        // Stored before the result is completed, so a caller resumed by it already finds
        // m_database set.
        m_database = db;
        m_opening.reset();
        result.setValue(std::move(db));
    } catch (...) {
        // Cleared before the error is handed out, so a caller that retries at once starts a new
        // opening instead of joining the failed one.
        m_opening.reset();
        result.setError(std::current_exception());
    }
}

AsyncResult<DatabaseService::Database> DatabaseService::opening()
{
    if (!m_opening) {
        m_opening = AsyncResult<Database>();
        runOpening(*m_opening);
    }
    return *m_opening;
}

QCoro::Task<DatabaseService::Database> DatabaseService::database()
{
    // A copy: QCoro 0.8 moves from an lvalue given to co_return.
    if (m_database)
        co_return Database(m_database);
    co_return co_await opening();
}

QCoro::Task<SourehPtr> DatabaseService::getSourehById(std::int64_t id)
{
    // The raw pointer stays valid after the temporary shared_ptr is gone: m_database holds the
    // connection and is not replaced once set.
    SqliteConnection *db = (co_await database()).get();
    auto rows = co_await m_worker->run(
        [db, id] { return selectAll<Soureh>(*db, "ChapterProperty", "Id = ?", id); });
    if (rows.empty())
        throw IndexError("no surah with Id " + std::to_string(id));
    co_return rows.front();
}

QCoro::Task<std::vector<SourehPtr>> DatabaseService::sourehList()
{
    SqliteConnection *db = (co_await database()).get();
    co_return co_await m_worker->run(
        [db] { return selectAll<Soureh>(*db, "ChapterProperty", nullptr, std::nullopt); });
}

// The filter pointer is read later on the worker, so it must outlive the call; callers pass string
// literals. The value is bound rather than written into the SQL, so "juz = ?" reuses one prepared
// statement for every juz. A null filter reads the whole table and ignores the value.
QCoro::Task<std::vector<SourehItemPtr>> DatabaseService::ayahsWhere(const char *filter,
                                                                    std::int64_t value)
{
    SqliteConnection *db = (co_await database()).get();
    std::optional<std::int64_t> bound;
    if (filter)
        bound = value;
    co_return co_await m_worker->run(
        [db, filter, bound] { return selectAll<SourehItem>(*db, "Quran", filter, bound); });
}

QCoro::Task<std::vector<SourehItemPtr>> DatabaseService::getAyeAll()
{
    co_return co_await ayahsWhere(nullptr, 0);
}

QCoro::Task<std::vector<SourehItemPtr>> DatabaseService::findAyahs(AyeField field, AyeRank rank)
{
    SqliteConnection *db = (co_await database()).get();
    const char *column = field == AyeField::search ? "search" : "tr";
    // Posted outside the co_await: GCC 12 destroys an owning temporary of a co_await
    // expression (this lambda, which holds the rank) twice.
    const auto ranked = m_worker->run(
        [db, column, rank = std::move(rank)] { return rankedAyahs(*db, column, rank); });
    co_return co_await ranked;
}

// Dereferences soureh, which must not be null.
QCoro::Task<std::vector<SourehItemPtr>> DatabaseService::getSourehItem(SourehPtr soureh)
{
    co_return co_await ayahsWhere("chapter = ?", soureh->id);
}

QCoro::Task<std::vector<AyahLengths>> DatabaseService::ayahLengths(std::int64_t juz)
{
    SqliteConnection *db = (co_await database()).get();
    co_return co_await m_worker->run([db, juz] {
        // SQLite counts characters, as the estimate's table does. A juz is read through its
        // index: only its own pages are touched.
        std::string sql = "SELECT chapter, verse, juz, length(Arabic) AS arabicLength, "
                          "length(tr) AS persianLength FROM Quran";
        if (juz != 0)
            sql += " WHERE juz = ?";
        // Rows found through an index need not come in ID order without this.
        sql += " ORDER BY ID";
        SqliteStatement &statement = db->statement(sql);
        const SqliteStatement::Run run(statement);
        // Must follow the same condition as the WHERE clause: without a parameter in the SQL,
        // binding index 1 fails with QueryError.
        if (juz != 0)
            statement.bind(1, juz);
        static constexpr std::string_view columns[] = {"chapter", "verse", "juz", "arabicLength",
                                                       "persianLength"};
        const SqlRow row(statement.handle(), columns);
        std::vector<AyahLengths> rows;
        while (statement.step())
            rows.push_back({int(row.integer(0)), int(row.integer(1)), int(row.integer(2)),
                            int(row.integer(3)), int(row.integer(4))});
        return rows;
    });
}

// Needs two queries in turn, since the surah's id comes from the first ayah. If that row has
// chapter 2 and verse 142, the result is 142 -> surah 2. The text in what only names the unit in
// the error.
QCoro::Task<std::map<std::int64_t, SourehPtr>>
DatabaseService::firstAyahOf(const char *filter, std::int64_t value, const char *what)
{
    const auto ayahs = co_await ayahsWhere(filter, value);
    if (ayahs.empty())
        throw IndexError(std::string("no ayah on ") + what + " " + std::to_string(value));
    const SourehItemPtr first = ayahs.front();
    SourehPtr soureh = co_await getSourehById(first->chapter);
    co_return std::map<std::int64_t, SourehPtr>{{first->verse, std::move(soureh)}};
}

// Here 0 is matched like any other number; it does not mean the whole Quran as in ayahLengths.
QCoro::Task<std::map<std::int64_t, SourehPtr>> DatabaseService::getJuzData(std::int64_t juz)
{
    co_return co_await firstAyahOf("juz = ?", juz, "juz");
}

QCoro::Task<std::map<std::int64_t, SourehPtr>> DatabaseService::getPageData(std::int64_t page)
{
    co_return co_await firstAyahOf("page = ?", page, "page");
}
