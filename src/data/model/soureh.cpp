/*
 * Fills a surah record by position: columns() gives SqlRow the names to match, and fromMap() reads
 * with enum values that index that same list.
 */
#include "data/model/soureh.h"

#include "data/model/sql_row.h"

#include <array>

namespace {
// The columns in the order of `names`.
enum Column { Id, Name, Nozol, Verse };
constexpr std::array<std::string_view, 4> names = {"Id", "Name", "Nozol", "Verse"};
} // namespace

std::span<const std::string_view> Soureh::columns()
{
    return names;
}

void Soureh::fromMap(const SqlRow &row, Soureh &into)
{
    into.id = row.number(Id);
    into.name = row.text(Name);
    into.nozol = row.text(Nozol);
    into.verse = row.number(Verse);
}
