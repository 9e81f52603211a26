#pragma once

#include "data/model/sql_value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Thin RAII layer over the SQLite C API. Not thread-safe: use from the worker only.
class SqliteConnection {
public:
    // Opens an existing file read-only and reads its header, so a file that is not a
    // database fails here rather than at the first query. Throws DatabaseOpenError.
    static SqliteConnection openReadOnly(const QString &path);

    SqliteConnection(SqliteConnection &&other) noexcept;
    SqliteConnection &operator=(SqliteConnection &&other) noexcept;
    ~SqliteConnection();

    sqlite3 *handle() const { return m_db; }

private:
    explicit SqliteConnection(sqlite3 *db) : m_db(db) { }
    sqlite3 *m_db = nullptr;
};

// One prepared statement. Throws QueryError on failure, naming the SQL and SQLite's reason.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const std::string &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bind(int index, std::int64_t value);
    // True while a row is available.
    bool step();

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    std::string m_sql;
};

// The current row of a statement seen as a map from column name to value.
class StatementRow final : public SqlRow {
public:
    explicit StatementRow(const SqliteStatement &statement);
    SqlValue value(std::string_view column) const override;

private:
    int indexOf(std::string_view column) const;

    struct Lookup {
        std::string name;
        int index;
    };
    sqlite3_stmt *m_stmt;
    std::vector<std::string> m_columns;
    mutable std::vector<Lookup> m_lookups;
    mutable size_t m_next = 0;
};

// SELECT * FROM table [WHERE filter], with one bound integer when a filter is given.
// Rows are converted on the calling thread, in stored order.
template <class Convert>
auto selectAll(sqlite3 *db, const char *table, const char *filter,
               std::optional<std::int64_t> bound, Convert convert)
{
    std::string sql = std::string("SELECT * FROM ") + table;
    if (filter)
        sql += std::string(" WHERE ") + filter;
    SqliteStatement statement(db, sql);
    if (bound)
        statement.bind(1, *bound);
    std::vector<decltype(convert(std::declval<const SqlRow &>()))> rows;
    const StatementRow row(statement);
    while (statement.step())
        rows.push_back(convert(row));
    return rows;
}
