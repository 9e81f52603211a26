#include "data/model/sql_row.h"

#include "common/exception.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>

namespace {
// In UTF-16 code units, each string's terminator included.
constexpr qsizetype firstBlock = 128;
constexpr qsizetype largestBlock = 8192;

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

SqlRow::~SqlRow()
{
    releaseBlock();
}

void SqlRow::releaseBlock() const
{
    if (m_block.data && m_block.data->ref_.fetchAndAddOrdered(-m_block.held) == m_block.held)
        QTypedArrayData<char16_t>::deallocate(m_block.data);
    m_block.data = nullptr;
}

QString SqlRow::copy(const char16_t *text, qsizetype size) const
{
    // An empty text is Qt's shared empty string, as QString(text, 0) makes it.
    if (size == 0)
        return QString(reinterpret_cast<const QChar *>(text), 0);
    if (m_block.end - m_block.next <= size) {
        releaseBlock();
        const qsizetype capacity =
            std::max({size + 1, firstBlock, std::min(largestBlock, 2 * m_block.capacity)});
        const auto [data, start] = QTypedArrayData<char16_t>::allocate(capacity);
        Q_CHECK_PTR(data);
        // The row takes at once every reference its strings could need (each takes at
        // least two code units) and hands them out one by one: a locked increment per
        // string would wait for the text just copied to reach memory.
        const int held = int(capacity / 2 + 1);
        data->ref_.storeRelaxed(held);
        m_block = {data, start, start + capacity, capacity, held};
    }
    char16_t *const start = m_block.next;
    std::memcpy(start, text, size_t(size) * sizeof(char16_t));
    start[size] = u'\0';
    m_block.next = start + size + 1;
    --m_block.held;
    // The string begins inside a block that others share: Qt's strings allow that (it is
    // how they drop a prefix in place), and detach before any change while shared.
    return QString(
        QString::DataPointer(static_cast<QTypedArrayData<char16_t> *>(m_block.data), start, size));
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
    // SQLite hands a UTF-16 database's text (the shipped one) as it is and converts any other.
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(value));
    return copy(text, sqlite3_value_bytes16(value) / 2);
}

std::optional<QString> SqlRow::optionalText(int column) const
{
    sqlite3_value *value = valueOf(column);
    if (!value || sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    return text(column);
}
