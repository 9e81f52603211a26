/*
 * Fills an ayah record by position, through the name list that columns() hands to SqlRow.
 */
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

void SourehItem::fromMap(const SqlRow &row, SourehItem &into)
{
    // A real id is truncated, 2.7 to 2; a real chapter, verse, juz, hizb or page throws TypeError.
    into.id = row.number(Id);
    into.arabic = row.text(Arabic);
    into.chapter = row.integer(Chapter);
    into.verse = row.integer(Verse);
    into.juz = row.integer(Juz);
    into.hizb = row.integer(Hizb);
    into.page = row.integer(Page);
    into.tr = row.text(Tr);
    into.talighe = row.text(Talighe);
    into.search = row.text(Search);
    // Null stays nullopt here, while the other texts turn Null into empty text.
    into.time = row.optionalText(Time);
}
