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
    : m_db(std::exchange(other.m_db, nullptr))
{
}

SqliteConnection &SqliteConnection::operator=(SqliteConnection &&other) noexcept
{
    if (this != &other) {
        sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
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

StatementRow::StatementRow(const SqliteStatement &statement) : m_stmt(statement.handle())
{
    const int count = sqlite3_column_count(m_stmt);
    m_columns.reserve(count);
    for (int i = 0; i < count; ++i)
        m_columns.emplace_back(sqlite3_column_name(m_stmt, i));
}

int StatementRow::indexOf(std::string_view column) const
{
    // Records ask for the same names in the same order on every row: the entry after the
    // last hit is nearly always the one.
    const size_t n = m_lookups.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (m_next + k) % n;
        if (m_lookups[i].name == column) {
            m_next = i + 1;
            return m_lookups[i].index;
        }
    }
    int index = -1;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i] == column) {
            index = int(i);
            break;
        }
    }
    m_lookups.push_back({std::string(column), index});
    m_next = m_lookups.size();
    return index;
}

SqlValue StatementRow::value(std::string_view column) const
{
    const int c = indexOf(column);
    if (c < 0)
        return SqlValue::null();
    switch (sqlite3_column_type(m_stmt, c)) {
    case SQLITE_INTEGER:
        return SqlValue::ofInteger(sqlite3_column_int64(m_stmt, c));
    case SQLITE_FLOAT:
        return SqlValue::ofReal(sqlite3_column_double(m_stmt, c));
    case SQLITE_TEXT: {
        // A copy for a UTF-16 database (the shipped one); SQLite converts any other.
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(m_stmt, c));
        return SqlValue::ofText(QString(text, sqlite3_column_bytes16(m_stmt, c) / 2));
    }
    case SQLITE_BLOB:
        return SqlValue::ofBlob();
    default:
        return SqlValue::null();
    }
}
