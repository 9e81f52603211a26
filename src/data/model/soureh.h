#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class SqlRow;

// One surah. Compared by identity only: hold it through SourehPtr.
struct Soureh {
    std::int64_t id = 0;
    QString name;
    QString nozol;
    std::int64_t verse = 0;

    static std::shared_ptr<Soureh> fromMap(const SqlRow &row);
};
using SourehPtr = std::shared_ptr<Soureh>;
