#pragma once

// The byte form of box files: frames, keys, values and the records of registered types.
// Pure functions over memory; the files themselves are handled by box_store.

#include "common/exception.h"

#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace box {

// A box file that passes its checksums but cannot be understood, a value that cannot be
// written, or a box used after it was closed.
class BoxError : public DataError {
public:
    using DataError::DataError;
};

// Another process holds the box open.
class BoxLockedError : public BoxError {
public:
    using BoxError::BoxError;
};

// Integer keys sort before text keys; integers ascending, texts by UTF-16 code unit.
using BoxKey = std::variant<std::uint32_t, QString>;

struct BoxRecord {
    std::uint8_t typeId = 0;
    std::shared_ptr<void> object;
};

struct BoxAbsent {
    bool operator==(const BoxAbsent &) const = default;
};

// Marker 1 is an integer written as a double; it is kept apart from a real number (marker 2)
// so that it reads back as an integer.
struct BoxValue {
    std::variant<BoxAbsent, std::int64_t, double, bool, QString, BoxRecord> v;

    bool isAbsent() const { return std::holds_alternative<BoxAbsent>(v); }
    template <class T>
    std::shared_ptr<T> record() const
    {
        if (auto r = std::get_if<BoxRecord>(&v))
            return std::static_pointer_cast<T>(r->object);
        return {};
    }
};

class ByteWriter {
public:
    void u8(std::uint8_t b) { bytes.push_back(b); }
    void u32(std::uint32_t n);
    void f64(double d);
    void raw(const char *data, std::size_t n);
    std::vector<std::uint8_t> bytes;
};

// Reads within one span; running past its end throws BoxError.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : m_data(data) { }
    std::uint8_t u8();
    std::uint32_t u32();
    double f64();
    std::span<const std::uint8_t> take(std::size_t n);
    std::size_t remaining() const { return m_data.size() - m_pos; }
    int depth = 0; // nesting of records, bounded so hostile files cannot exhaust the stack

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
};

class AdapterRegistry;

// Writes and reads the records of one registered type. Adapters compare equal when they are
// of the same kind and carry the same type id.
class BoxTypeAdapter {
public:
    virtual ~BoxTypeAdapter() = default;
    virtual std::uint8_t typeId() const = 0;
    virtual std::shared_ptr<void> read(ByteReader &in, const AdapterRegistry &registry) const = 0;
    virtual void write(ByteWriter &out, const void *object,
                       const AdapterRegistry &registry) const = 0;
};

class AdapterRegistry {
public:
    // Registering an equal adapter again is harmless; another adapter for a taken type id
    // is refused.
    void add(std::shared_ptr<const BoxTypeAdapter> adapter);
    const BoxTypeAdapter *find(std::uint8_t typeId) const;

private:
    std::map<std::uint8_t, std::shared_ptr<const BoxTypeAdapter>> m_adapters;
};

inline constexpr int kMaxRecordDepth = 32;

void writeValue(ByteWriter &out, const BoxValue &value, const AdapterRegistry &registry);
BoxValue readValue(ByteReader &in, const AdapterRegistry &registry);

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF); a leading BOM
// is kept as text. Invalid input gives nothing rather than replacement characters.
std::optional<QString> decodeUtf8(std::span<const std::uint8_t> bytes);
QString readUtf8(ByteReader &in, std::size_t n);

// One complete frame; value == nullptr gives a removal frame.
std::vector<std::uint8_t> encodeFrame(const BoxKey &key, const BoxValue *value,
                                      const AdapterRegistry &registry);

struct DecodedFrame {
    BoxKey key;
    bool removal = false;
    BoxValue value;
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// A run of bytes of a box file.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool operator==(const ByteRange &) const = default;
};

struct DecodeResult {
    // Every valid frame, in file order: those of the whole prefix and those found past damage.
    std::vector<DecodedFrame> frames;
    // Bytes that belong to no valid frame, in file order; empty for a sound file.
    std::vector<ByteRange> damaged;
    // The file is whole up to here: the start of the first damaged range, else its size.
    std::uint64_t validLength = 0;
};

// Splits the bytes into frames. Up to the first frame that is short, too long or fails its
// checksum, a frame whose checksum holds but whose content cannot be read throws BoxError: a
// sound file that cannot be understood is refused, not repaired. Past that point the bytes
// are searched for the next frame whose length, checksum and content are all good, and the
// bytes skipped on the way are reported as damaged.
DecodeResult decodeFrames(std::span<const std::uint8_t> bytes, const AdapterRegistry &registry);

// Whether `bytes` hold, at any offset, a frame with a plausible length, a key kind and a
// matching checksum: something that may still be recovered, even if not by this program.
bool holdsFrame(std::span<const std::uint8_t> bytes);

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes);

} // namespace box
