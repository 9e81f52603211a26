/*
 * Builds an ayah record from one database row, stopping with a TypeError at the first column whose
 * storage class does not suit.
 */
#include "data/model/soureh_item.h"

#include "common/exception.h"
#include "data/model/sql_value.h"

std::shared_ptr<SourehItem> SourehItem::fromMap(const SqlRow &row)
{
    auto a = std::make_shared<SourehItem>();
    // Only the id may be stored as a real, which is truncated; the columns read through integer()
    // refuse one.
    a->id = sqlconv::number(row, "ID");
    a->arabic = sqlconv::text(row, "Arabic");
    a->chapter = sqlconv::integer(row, "chapter");
    a->verse = sqlconv::integer(row, "verse");
    a->juz = sqlconv::integer(row, "juz");
    a->hizb = sqlconv::integer(row, "hizb");
    a->page = sqlconv::integer(row, "page");
    a->tr = sqlconv::text(row, "tr");
    a->talighe = sqlconv::text(row, "talighe");
    a->search = sqlconv::text(row, "search");
    // Read by hand because text() turns Null into empty text, while here Null must leave time
    // unset.
    SqlValue time = row.value("time");
    if (time.type == SqlValue::Type::Text)
        a->time = std::move(time.text);
    else if (time.type != SqlValue::Type::Null)
        throw TypeError(std::string("column 'time' holds a value of storage class ")
                        + sqlTypeName(time.type) + " where text is required");
    return a;
}
