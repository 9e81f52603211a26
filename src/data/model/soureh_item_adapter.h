#pragma once

#include "data/model/soureh_item.h"
#include "platform/box_format.h"

#include <cstddef>
#include <functional>

// The stored form of a SourehItem in the saved-ayah boxes: the field count, then each field
// as its number and its value. Fields 0-9 are required; `time` (10) may be missing or absent;
// unknown field numbers are read and skipped so older readers accept newer records.
class SourehItemAdapter final : public box::BoxTypeAdapter {
public:
    static constexpr std::uint8_t kTypeId = 0;

    std::uint8_t typeId() const override { return kTypeId; }
    std::shared_ptr<void> read(box::ByteReader &in,
                               const box::AdapterRegistry &registry) const override;
    void write(box::ByteWriter &out, const void *object,
               const box::AdapterRegistry &registry) const override;

    bool operator==(const SourehItemAdapter &other) const { return typeId() == other.typeId(); }

    static box::BoxValue toValue(SourehItemPtr item);
};

template <>
struct std::hash<SourehItemAdapter> {
    std::size_t operator()(const SourehItemAdapter &a) const noexcept
    {
        return std::hash<int>()(a.typeId());
    }
};
