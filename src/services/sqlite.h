#pragma once

#include "data/model/sql_row.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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
    // Back to before the first row, bindings kept.
    void reset();

    sqlite3_stmt *handle() const { return m_stmt; }

    // One run of a kept statement: resets it when the run ends, however it ends, so that
    // the next run starts afresh (and the read transaction a stopped run holds is ended).
    class Run {
    public:
        explicit Run(SqliteStatement &statement) : m_statement(statement) { }
        ~Run() { m_statement.reset(); }
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;

    private:
        SqliteStatement &m_statement;
    };

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    std::string m_sql;
};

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

    // The statement for `sql`, prepared at its first use and kept with the connection: the
    // program asks a handful of queries again and again. Use it through a Run.
    SqliteStatement &statement(const std::string &sql);

private:
    explicit SqliteConnection(sqlite3 *db) : m_db(db) { }
    void close();

    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> m_statements;
};

// Records made in blocks that grow from two to 64, each record sharing its block's count,
// instead of one allocation per record: see SqlRow's texts for why. A record kept alone
// keeps its block's others, and their texts, with it.
template <class Record>
class RecordBlocks {
public:
    std::shared_ptr<Record> next()
    {
        if (m_used == m_size) {
            m_size = std::min<size_t>(64, m_size * 2);
            m_block = std::make_shared<Record[]>(m_size);
            m_used = 0;
        }
        return std::shared_ptr<Record>(m_block, &m_block[m_used++]);
    }

private:
    std::shared_ptr<Record[]> m_block;
    size_t m_size = 1;
    size_t m_used = 1;
};

// SELECT * FROM table [WHERE filter], with one bound integer when a filter is given, read
// into Records on the calling thread, in stored order.
template <class Record>
std::vector<std::shared_ptr<Record>> selectAll(SqliteConnection &db, const char *table,
                                               const char *filter,
                                               std::optional<std::int64_t> bound)
{
    std::string sql = std::string("SELECT * FROM ") + table;
    if (filter)
        sql += std::string(" WHERE ") + filter;
    SqliteStatement &statement = db.statement(sql);
    const SqliteStatement::Run run(statement);
    if (bound)
        statement.bind(1, *bound);
    std::vector<std::shared_ptr<Record>> rows;
    const SqlRow row(statement.handle(), Record::columns());
    RecordBlocks<Record> records;
    while (statement.step()) {
        std::shared_ptr<Record> record = records.next();
        Record::fromMap(row, *record);
        rows.push_back(std::move(record));
    }
    return rows;
}
