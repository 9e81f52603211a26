/*
 * Writes an ayah to a box as eleven numbered fields and reads it back. write() emits them in
 * order; read() first gathers them by number, in whatever order they come, and only then builds
 * the record, so a missing or mistyped required field throws BoxError and no half-filled ayah gets
 * out. The numbers are the stored format: giving one a new meaning misreads the boxes already on
 * disk.
 */
#include "data/model/soureh_item_adapter.h"

#include <array>
#include <optional>

namespace {
constexpr int kFieldCount = 11;
constexpr int kTimeField = 10;

std::int64_t integerField(const std::array<std::optional<box::BoxValue>, kFieldCount> &f, int n)
{
    if (!f[n])
        throw box::BoxError("a stored ayah lacks field " + std::to_string(n));
    if (auto v = std::get_if<std::int64_t>(&f[n]->v))
        return *v;
    throw box::BoxError("field " + std::to_string(n) + " of a stored ayah is not an integer");
}

QString textField(const std::array<std::optional<box::BoxValue>, kFieldCount> &f, int n)
{
    if (!f[n])
        throw box::BoxError("a stored ayah lacks field " + std::to_string(n));
    if (auto v = std::get_if<QString>(&f[n]->v))
        return *v;
    throw box::BoxError("field " + std::to_string(n) + " of a stored ayah is not a text");
}

void field(box::ByteWriter &out, std::uint8_t n, const box::BoxValue &v,
           const box::AdapterRegistry &registry)
{
    out.u8(n);
    box::writeValue(out, v, registry);
}
} // namespace

box::BoxValue SourehItemAdapter::toValue(SourehItemPtr item)
{
    // The record goes in by pointer, so a caller that will go on changing its ayah passes a copy,
    // as addToRecent() does.
    return {box::BoxRecord{kTypeId, std::move(item)}};
}

std::shared_ptr<void> SourehItemAdapter::read(box::ByteReader &in,
                                              const box::AdapterRegistry &registry) const
{
    // An empty slot means the field never came, which is not the same as a slot holding an absent
    // value.
    std::array<std::optional<box::BoxValue>, kFieldCount> fields;
    const int count = in.u8();
    for (int i = 0; i < count; ++i) {
        const int number = in.u8();
        // The value is read even when its number is unknown, since that is what moves the reader
        // past its bytes: field 11 would be read and dropped. A number that comes twice keeps its
        // last value.
        box::BoxValue value = box::readValue(in, registry);
        if (number < kFieldCount)
            fields[number] = std::move(value);
    }
    auto item = std::make_shared<SourehItem>();
    item->id = integerField(fields, 0);
    item->arabic = textField(fields, 1);
    item->chapter = integerField(fields, 2);
    item->verse = integerField(fields, 3);
    item->juz = integerField(fields, 4);
    item->hizb = integerField(fields, 5);
    item->page = integerField(fields, 6);
    item->tr = textField(fields, 7);
    item->talighe = textField(fields, 8);
    item->search = textField(fields, 9);
    if (const auto &t = fields[kTimeField]; t && !t->isAbsent()) {
        auto text = std::get_if<QString>(&t->v);
        if (!text)
            throw box::BoxError("field 10 of a stored ayah is neither a text nor absent");
        item->time = *text;
    }
    return item;
}

void SourehItemAdapter::write(box::ByteWriter &out, const void *object,
                              const box::AdapterRegistry &registry) const
{
    const auto &a = *static_cast<const SourehItem *>(object);
    // Must equal the number of field() calls below, because read() loops that many times; an unset
    // time is still written, as absent, to keep the count fixed.
    out.u8(kFieldCount);
    field(out, 0, {a.id}, registry);
    field(out, 1, {a.arabic}, registry);
    field(out, 2, {a.chapter}, registry);
    field(out, 3, {a.verse}, registry);
    field(out, 4, {a.juz}, registry);
    field(out, 5, {a.hizb}, registry);
    field(out, 6, {a.page}, registry);
    field(out, 7, {a.tr}, registry);
    field(out, 8, {a.talighe}, registry);
    field(out, 9, {a.search}, registry);
    if (a.time)
        field(out, 10, {*a.time}, registry);
    else
        field(out, 10, {box::BoxAbsent{}}, registry);
}
