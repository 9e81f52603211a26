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
    ~SqlRow();
    SqlRow(const SqlRow &) = delete;
    SqlRow &operator=(const SqlRow &) = delete;

    // Integer or real (truncated towards zero); Null gives 0.
    std::int64_t number(int column) const;
    // Integer only; Null gives 0.
    std::int64_t integer(int column) const;
    // Text only; Null gives empty text. Texts of successive rows share blocks (see below).
    QString text(int column) const;
    // Text only; Null gives none.
    std::optional<QString> optionalText(int column) const;

private:
    sqlite3_value *valueOf(int column) const;
    [[noreturn]] void wrongType(int column, const char *wanted, int type) const;
    QString copy(const char16_t *text, qsizetype size) const;
    void releaseBlock() const;

    // Texts are copied one after another into shared blocks, each string holding a
    // reference to its block, rather than into an allocation of their own: allocating on
    // the worker what the GUI thread frees cost a query more than SQLite's own work. A
    // block stays as long as one of its strings does; blocks grow from small (a one-row
    // query) to a few kilobytes.
    struct TextBlock {
        QArrayData *data = nullptr;
        char16_t *next = nullptr;
        char16_t *end = nullptr;
        qsizetype capacity = 0;
        int held = 0; // references to data the row holds, not yet given to a string
    };

    sqlite3_stmt *m_stmt;
    std::span<const std::string_view> m_names;
    std::array<int, maxColumns> m_index{};
    mutable TextBlock m_block;
};
