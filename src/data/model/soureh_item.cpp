#include "data/model/soureh_item.h"

#include "data/model/sql_row.h"

#include <array>

namespace {
// The columns in the order of `names`.
enum Column { Id, Arabic, Chapter, Verse, Juz, Hizb, Page, Tr, Talighe, Search, Time };
constexpr std::array<std::string_view, 11> names = {
    "ID", "Arabic", "chapter", "verse", "juz", "hizb", "page", "tr", "talighe", "search", "time",
};
} // namespace

std::span<const std::string_view> SourehItem::columns()
{
    return names;
}

std::shared_ptr<SourehItem> SourehItem::fromMap(const SqlRow &row)
{
    auto a = std::make_shared<SourehItem>();
    a->id = row.number(Id);
    a->arabic = row.text(Arabic);
    a->chapter = row.integer(Chapter);
    a->verse = row.integer(Verse);
    a->juz = row.integer(Juz);
    a->hizb = row.integer(Hizb);
    a->page = row.integer(Page);
    a->tr = row.text(Tr);
    a->talighe = row.text(Talighe);
    a->search = row.text(Search);
    a->time = row.optionalText(Time);
    return a;
}
