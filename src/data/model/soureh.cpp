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

std::shared_ptr<Soureh> Soureh::fromMap(const SqlRow &row)
{
    auto s = std::make_shared<Soureh>();
    s->id = row.number(Id);
    s->name = row.text(Name);
    s->nozol = row.text(Nozol);
    s->verse = row.number(Verse);
    return s;
}
