/*
 * Fills a surah record from one database row; a Null or missing column gives zero or empty text.
 */
#include "data/model/soureh.h"

#include "data/model/sql_value.h"

std::shared_ptr<Soureh> Soureh::fromMap(const SqlRow &row)
{
    auto s = std::make_shared<Soureh>();
    s->id = sqlconv::number(row, "Id");
    s->name = sqlconv::text(row, "Name");
    s->nozol = sqlconv::text(row, "Nozol");
    s->verse = sqlconv::number(row, "Verse");
    return s;
}
