#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

// One value as SQLite stores it, keeping its storage class: the records' conversions
// depend on it (a real id is truncated, a real chapter is an error).
struct SqlValue {
    enum class Type { Null, Integer, Real, Text, Blob };

    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    QString text;

    static SqlValue null() { return {}; }
    static SqlValue ofInteger(std::int64_t v) { return {Type::Integer, v, 0, {}}; }
    static SqlValue ofReal(double v) { return {Type::Real, 0, v, {}}; }
    static SqlValue ofText(QString v) { return {Type::Text, 0, 0, std::move(v)}; }
    static SqlValue ofBlob() { return {Type::Blob, 0, 0, {}}; }
};

const char *sqlTypeName(SqlValue::Type type);

// A row as a map from column name to value. A missing column reads as Null.
class SqlRow {
public:
    virtual ~SqlRow() = default;
    virtual SqlValue value(std::string_view column) const = 0;
};

// Conversions shared by the records. Each throws TypeError naming the column when the
// storage class is not the one required.
namespace sqlconv {
// Integer or real (truncated towards zero); Null gives 0.
std::int64_t number(const SqlRow &row, std::string_view column);
// Integer only; Null gives 0.
std::int64_t integer(const SqlRow &row, std::string_view column);
// Text only; Null gives empty text.
QString text(const SqlRow &row, std::string_view column);
} // namespace sqlconv
