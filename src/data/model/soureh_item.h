#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

class SqlRow;

// One ayah. Field order is also the field numbering of its stored form; keep it.
// Compared by identity only: hold it through SourehItemPtr. Only `time` changes after
// construction (the saved-ayah stores stamp it).
struct SourehItem {
    std::int64_t id = 0;
    QString arabic;
    std::int64_t chapter = 0;
    std::int64_t verse = 0;
    std::int64_t juz = 0;
    std::int64_t hizb = 0;
    std::int64_t page = 0;
    QString tr;
    QString talighe;
    QString search;
    std::optional<QString> time;

    // The columns fromMap reads, by name.
    static std::span<const std::string_view> columns();
    // Fills a default-constructed record from the row.
    static void fromMap(const SqlRow &row, SourehItem &into);
};
using SourehItemPtr = std::shared_ptr<SourehItem>;
