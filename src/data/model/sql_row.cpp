#include "data/model/sql_row.h"

#include "common/exception.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <string>

namespace {
const char *storageClassName(int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return "integer";
    case SQLITE_FLOAT:
        return "real";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "blob";
    default:
        return "null";
    }
}
} // namespace

SqlRow::SqlRow(sqlite3_stmt *stmt, std::span<const std::string_view> columns)
    : m_stmt(stmt), m_names(columns)
{
    assert(columns.size() <= m_index.size());
    const int count = sqlite3_column_count(stmt);
    for (size_t k = 0; k < columns.size(); ++k) {
        m_index[k] = -1;
        for (int c = 0; c < count; ++c) {
            if (columns[k] == sqlite3_column_name(stmt, c)) {
                m_index[k] = c;
                break;
            }
        }
    }
}

void SqlRow::wrongType(int column, const char *wanted, int type) const
{
    throw TypeError("column '" + std::string(m_names[column]) + "' holds a value of storage class "
                    + storageClassName(type) + " where " + wanted + " is required");
}

sqlite3_value *SqlRow::valueOf(int column) const
{
    const int c = m_index[column];
    // One call per value, then the value's own accessors: each sqlite3_column_* call would
    // look the column up again. The value is unprotected, which only matters to a
    // connection shared between threads, and stays valid until the next step.
    return c < 0 ? nullptr : sqlite3_column_value(m_stmt, c);
}

std::int64_t SqlRow::number(int column) const
{
    sqlite3_value *value = valueOf(column);
    if (!value)
        return 0;
    switch (const int type = sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(value);
    case SQLITE_FLOAT: {
        const double v = sqlite3_value_double(value);
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
            wrongType(column, "a number in the 64-bit range", type);
        return static_cast<std::int64_t>(std::trunc(v));
    }
    default:
        wrongType(column, "a number", type);
    }
}

std::int64_t SqlRow::integer(int column) const
{
    sqlite3_value *value = valueOf(column);
    if (!value)
        return 0;
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER)
        return sqlite3_value_int64(value);
    if (type != SQLITE_NULL)
        wrongType(column, "an integer", type);
    return 0;
}

QString SqlRow::text(int column) const
{
    sqlite3_value *value = valueOf(column);
    if (!value)
        return {};
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return {};
    if (type != SQLITE_TEXT)
        wrongType(column, "text", type);
    // A copy for a UTF-16 database (the shipped one); SQLite converts any other.
    const auto *text = static_cast<const QChar *>(sqlite3_value_text16(value));
    return QString(text, sqlite3_value_bytes16(value) / 2);
}

std::optional<QString> SqlRow::optionalText(int column) const
{
    sqlite3_value *value = valueOf(column);
    if (!value || sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    return text(column);
}
