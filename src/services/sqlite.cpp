#include "services/sqlite.h"

#include "common/exception.h"

#include <sqlite3.h>

#include <utility>

SqliteConnection SqliteConnection::openReadOnly(const QString &path)
{
    if (const int rc = sqlite3_initialize(); rc != SQLITE_OK)
        throw DatabaseOpenError(std::string("cannot initialise SQLite: ") + sqlite3_errstr(rc));
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    // Only the worker thread touches the connection, so SQLite's own locking is not needed.
    const int rc =
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteConnection connection(db);
    if (rc != SQLITE_OK) {
        throw DatabaseOpenError("cannot open the database " + file.toStdString() + ": "
                                + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    // The file is small and never written: map it instead of copying pages in with read
    // calls. Then make SQLite read the header now; it would otherwise wait for a query.
    char *error = nullptr;
    if (sqlite3_exec(db, "PRAGMA mmap_size = 268435456; SELECT count(*) FROM sqlite_master",
                     nullptr, nullptr, &error)
        != SQLITE_OK) {
        std::string reason = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw DatabaseOpenError("cannot read the database " + file.toStdString() + ": " + reason);
    }
    return connection;
}

SqliteConnection::SqliteConnection(SqliteConnection &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_statements(std::move(other.m_statements))
{
}

SqliteConnection &SqliteConnection::operator=(SqliteConnection &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_statements = std::move(other.m_statements);
    }
    return *this;
}

SqliteConnection::~SqliteConnection()
{
    close();
}

// Statements first: a connection with statements left would only close with the last one.
void SqliteConnection::close()
{
    m_statements.clear();
    sqlite3_close_v2(m_db);
}

SqliteStatement &SqliteConnection::statement(const std::string &sql)
{
    auto &kept = m_statements[sql];
    if (!kept)
        kept = std::make_unique<SqliteStatement>(m_db, sql);
    return *kept;
}

SqliteStatement::SqliteStatement(sqlite3 *db, const std::string &sql) : m_db(db), m_sql(sql)
{
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size() + 1), &m_stmt, nullptr) != SQLITE_OK)
        throw QueryError("query '" + sql + "' failed: " + sqlite3_errmsg(db));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        throw QueryError("query '" + m_sql + "' failed to bind: " + sqlite3_errmsg(m_db));
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw QueryError("query '" + m_sql + "' failed: " + sqlite3_errmsg(m_db));
}

void SqliteStatement::reset()
{
    // Its result repeats the failure the last step already reported.
    sqlite3_reset(m_stmt);
}
