/*
 * Turns column values, in the storage class SQLite gave them, into the types the records hold.
 * Each conversion fetches the value once, maps Null to zero or empty text, and hands an unsuitable
 * class to wrongType(), which throws with the column's name.
 */
#include "data/model/sql_value.h"

#include "common/exception.h"

#include <cmath>
#include <string>

const char *sqlTypeName(SqlValue::Type type)
{
    switch (type) {
    case SqlValue::Type::Null:
        return "null";
    case SqlValue::Type::Integer:
        return "integer";
    case SqlValue::Type::Real:
        return "real";
    case SqlValue::Type::Text:
        return "text";
    case SqlValue::Type::Blob:
        return "blob";
    }
    // Reached only by a value outside the enumeration; without a default case the compiler can
    // warn when a new type is left out.
    return "unknown";
}

namespace {
[[noreturn]] void wrongType(std::string_view column, const char *wanted, SqlValue::Type got)
{
    throw TypeError("column '" + std::string(column) + "' holds a value of storage class "
                    + sqlTypeName(got) + " where " + wanted + " is required");
}
} // namespace

namespace sqlconv {

std::int64_t number(const SqlRow &row, std::string_view column)
{
    const SqlValue v = row.value(column);
    switch (v.type) {
    case SqlValue::Type::Null:
        return 0;
    case SqlValue::Type::Integer:
        return v.integer;
    case SqlValue::Type::Real:
        // Casting NaN, an infinity or a real beyond 64 bits is undefined behaviour, so they are
        // refused first. The limit lies just under 2^63, about 9.223e18.
        if (!std::isfinite(v.real) || std::fabs(v.real) >= 9.2e18)
            wrongType(column, "a number in the 64-bit range", v.type);
        // 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(std::trunc(v.real));
    default:
        wrongType(column, "a number", v.type);
    }
}

std::int64_t integer(const SqlRow &row, std::string_view column)
{
    const SqlValue v = row.value(column);
    if (v.type == SqlValue::Type::Null)
        return 0;
    if (v.type != SqlValue::Type::Integer)
        wrongType(column, "an integer", v.type);
    return v.integer;
}

QString text(const SqlRow &row, std::string_view column)
{
    SqlValue v = row.value(column);
    if (v.type == SqlValue::Type::Null)
        return {};
    if (v.type != SqlValue::Type::Text)
        wrongType(column, "text", v.type);
    return std::move(v.text);
}

} // namespace sqlconv
