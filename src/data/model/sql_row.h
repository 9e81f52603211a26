#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct sqlite3_stmt;
struct sqlite3_value;

// The current row of a statement, read by a record through the columns it names. The names
// are matched to the statement's columns once, when the row is made, so a row costs only
// its reads. Each read keeps SQLite's storage class rules, on which the records depend (a
// real id is truncated, a real chapter is an error): a value of another class throws
// TypeError naming the column. A column the statement lacks reads as Null.
class SqlRow {
public:
    static constexpr int maxColumns = 16;

    // `columns` must outlive the row; at most maxColumns of them.
    SqlRow(sqlite3_stmt *stmt, std::span<const std::string_view> columns);

    // Integer or real (truncated towards zero); Null gives 0.
    std::int64_t number(int column) const;
    // Integer only; Null gives 0.
    std::int64_t integer(int column) const;
    // Text only; Null gives empty text.
    QString text(int column) const;
    // Text only; Null gives none.
    std::optional<QString> optionalText(int column) const;

private:
    sqlite3_value *valueOf(int column) const;
    [[noreturn]] void wrongType(int column, const char *wanted, int type) const;

    sqlite3_stmt *m_stmt;
    std::span<const std::string_view> m_names;
    std::array<int, maxColumns> m_index{};
};
