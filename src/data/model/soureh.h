#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class SqlRow;

// One surah. Compared by identity only: hold it through SourehPtr.
struct Soureh {
    std::int64_t id = 0;
    QString name;
    QString nozol;
    std::int64_t verse = 0;

    // The columns fromMap reads, by name.
    static std::span<const std::string_view> columns();
    // Fills a default-constructed record from the row.
    static void fromMap(const SqlRow &row, Soureh &into);
};
using SourehPtr = std::shared_ptr<Soureh>;
