/*
 * Turns keyed entries into checksummed binary frames and back, and picks the readable frames out
 * of partly damaged bytes. A frame is a four-byte length, a key, an optional value and a CRC-32,
 * with numbers stored little-endian. The length counts the whole frame, and the checksum covers
 * everything before itself. encodeFrame() builds a frame in a ByteWriter; decodeFrames() checks
 * length and checksum before a ByteReader touches the content. Record values pass through the
 * adapter registered under their type id, so reading needs the same ids registered as writing did.
 */
#include "platform/box_format.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace box {

namespace {
// First byte of a stored value. These numbers are part of the file format, so changing one makes
// existing files unreadable. From kRecordBase up, the byte carries a record's type id as well: id
// 3 is stored as 35.
enum Marker : std::uint8_t {
    kAbsent = 0,
    kInt = 1,
    kDouble = 2,
    kBool = 3,
    kText = 4,
    kRecordBase = 32,
};
enum KeyKind : std::uint8_t { kIntKey = 0, kTextKey = 1 };

// Four bytes of length and four of checksum. checksumHolds() relies on this minimum when it
// subtracts 4 from the length.
constexpr std::uint32_t kMinFrame = 8; // below this a length cannot be a frame
// The length of a text key is stored in a single byte.
constexpr std::size_t kMaxTextKey = 255;

std::uint32_t loadU32(const std::uint8_t *p)
{
    // Assembled byte by byte, so the result does not depend on the machine's byte order or on
    // alignment: 0D 00 00 00 gives 13.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
           | std::uint32_t(p[3]) << 24;
}

void storeU32(std::uint8_t *p, std::uint32_t n)
{
    p[0] = std::uint8_t(n);
    p[1] = std::uint8_t(n >> 8);
    p[2] = std::uint8_t(n >> 16);
    p[3] = std::uint8_t(n >> 24);
}

BoxKey readKey(ByteReader &in)
{
    switch (in.u8()) {
    case kIntKey:
        return in.u32();
    case kTextKey: {
        const std::uint8_t n = in.u8();
        return readUtf8(in, n);
    }
    default:
        throw BoxError("unknown key kind");
    }
}

void writeKey(ByteWriter &out, const BoxKey &key)
{
    if (auto i = std::get_if<std::uint32_t>(&key)) {
        out.u8(kIntKey);
        out.u32(*i);
        return;
    }
    // The limit applies to UTF-8 bytes, not characters: 128 letters of two bytes each make 256 and
    // are refused.
    const QByteArray utf8 = std::get<QString>(key).toUtf8();
    if (std::size_t(utf8.size()) > kMaxTextKey)
        throw BoxError("a text key is longer than 255 bytes");
    out.u8(kTextKey);
    out.u8(std::uint8_t(utf8.size()));
    out.raw(utf8.constData(), std::size_t(utf8.size()));
}
} // namespace

void ByteWriter::u32(std::uint32_t n)
{
    std::uint8_t b[4];
    storeU32(b, n);
    bytes.insert(bytes.end(), b, b + 4);
}

void ByteWriter::f64(double d)
{
    // The bit pattern is stored, lowest byte first, so each double comes back exactly, including
    // NaN and negative zero.
    const auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(std::uint8_t(bits >> (8 * i)));
}

void ByteWriter::raw(const char *data, std::size_t n)
{
    bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t *>(data),
                 reinterpret_cast<const std::uint8_t *>(data) + n);
}

std::span<const std::uint8_t> ByteReader::take(std::size_t n)
{
    // All reads go through this check. Comparing with what remains, rather than adding n to the
    // position, cannot overflow for a huge n taken from the data. On failure the position stays
    // put.
    if (n > remaining())
        throw BoxError("a value runs past the end of its frame");
    auto s = m_data.subspan(m_pos, n);
    m_pos += n;
    return s;
}

std::uint8_t ByteReader::u8()
{
    return take(1)[0];
}

std::uint32_t ByteReader::u32()
{
    return loadU32(take(4).data());
}

double ByteReader::f64()
{
    const auto s = take(8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(s[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

void AdapterRegistry::add(std::shared_ptr<const BoxTypeAdapter> adapter)
{
    const std::uint8_t id = adapter->typeId();
    // The marker byte is kRecordBase plus the id, and 32 + 223 = 255 is the largest that fits.
    if (id > 255 - kRecordBase)
        throw BoxError("a record type id must be at most 223");
    auto it = m_adapters.find(id);
    if (it != m_adapters.end()) {
        const BoxTypeAdapter &held = *it->second;
        const BoxTypeAdapter &offered = *adapter;
        // Registering the same adapter class again is accepted and keeps the first instance; a
        // different class under a used id is an error, since stored records could then be read by
        // the wrong one.
        if (typeid(held) == typeid(offered))
            return;
        throw BoxError("type id " + std::to_string(id) + " is already registered");
    }
    m_adapters.emplace(id, std::move(adapter));
}

const BoxTypeAdapter *AdapterRegistry::find(std::uint8_t typeId) const
{
    auto it = m_adapters.find(typeId);
    return it == m_adapters.end() ? nullptr : it->second.get();
}

std::optional<QString> decodeUtf8(std::span<const std::uint8_t> bytes)
{
    // Written out rather than through QStringDecoder: the stored texts are mostly Arabic and
    // Persian, whose two-byte sequences Qt decodes several times slower, and opening a box
    // decodes every text in it.
    const std::uint8_t *p = bytes.data();
    const std::size_t n = bytes.size();
    QString out(qsizetype(n), Qt::Uninitialized); // never more UTF-16 units than bytes
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    char16_t *const begin = o;
    // Tests the bound before the byte, so a sequence cut off at the end of the input is rejected
    // without reading past it.
    const auto cont = [&](std::size_t at) { return at < n && (p[at] & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = p[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // Two bytes: D8 A7 gives 0x18 << 6 | 0x27 = U+0627. Lead bytes C0 and C1 never get
            // here, as they could only encode ASCII in overlong form.
            if (!cont(i + 1))
                return std::nullopt;
            *o++ = char16_t((b & 0x1F) << 6 | (p[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (!cont(i + 1) || !cont(i + 2))
                return std::nullopt;
            const char32_t c = char32_t(b & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6
                               | char32_t(p[i + 2] & 0x3F);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
                return std::nullopt; // overlong, or a lone surrogate
            *o++ = char16_t(c);
            i += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3))
                return std::nullopt;
            const char32_t c = char32_t(b & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12
                               | char32_t(p[i + 2] & 0x3F) << 6 | char32_t(p[i + 3] & 0x3F);
            // Rejects overlong forms and values above Unicode's range. The rest becomes a
            // surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
            if (c < 0x10000 || c > 0x10FFFF)
                return std::nullopt;
            *o++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    // The string was sized for one unit per byte; multi-byte sequences used fewer, so the unused
    // end is dropped.
    out.truncate(qsizetype(o - begin));
    return out;
}

QString readUtf8(ByteReader &in, std::size_t n)
{
    // take() checks n against the frame before any string is allocated, so a false length cannot
    // ask for a huge buffer.
    std::optional<QString> text = decodeUtf8(in.take(n));
    if (!text)
        throw BoxError("a text is not valid UTF-8");
    return std::move(*text);
}

void writeValue(ByteWriter &out, const BoxValue &value, const AdapterRegistry &registry)
{
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, BoxAbsent>) {
                out.u8(kAbsent);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out.u8(kInt);
                // Integers are stored as doubles, which is exact for magnitudes up to 2^53.
                out.f64(double(v));
            } else if constexpr (std::is_same_v<T, double>) {
                out.u8(kDouble);
                out.f64(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.u8(kBool);
                out.u8(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray utf8 = v.toUtf8();
                out.u8(kText);
                // Should a text be too long for this 32-bit count, the frame's total is too large
                // as well and encodeFrame() throws, so no frame with a shortened count is
                // returned.
                out.u32(std::uint32_t(utf8.size()));
                out.raw(utf8.constData(), std::size_t(utf8.size()));
            } else {
                const BoxTypeAdapter *adapter = registry.find(v.typeId);
                if (!adapter)
                    throw BoxError("no adapter is registered for type id "
                                   + std::to_string(v.typeId));
                // Both checks come before the marker is written, and the adapter then gets a valid
                // object.
                if (!v.object)
                    throw BoxError("a record value holds no object");
                out.u8(std::uint8_t(kRecordBase + v.typeId));
                adapter->write(out, v.object.get(), registry);
            }
        },
        value.v);
}

BoxValue readValue(ByteReader &in, const AdapterRegistry &registry)
{
    const std::uint8_t marker = in.u8();
    switch (marker) {
    case kAbsent:
        return {BoxAbsent{}};
    case kInt: {
        const double d = in.f64();
        // Truncation toward zero, as the writer's integers are whole; anything that is not a
        // finite number inside the 64-bit range cannot be an integer.
        constexpr double lo = -9223372036854775808.0;
        // The upper bound is 2^63, which itself does not fit, hence >= here but < for the lower
        // bound. Converting a double outside the range would be undefined behaviour.
        constexpr double hi = 9223372036854775808.0;
        if (!std::isfinite(d) || d < lo || d >= hi)
            throw BoxError("an integer value is out of range");
        return {std::int64_t(d)};
    }
    case kDouble:
        return {in.f64()};
    case kBool:
        return {in.u8() != 0};
    case kText: {
        const std::uint32_t n = in.u32();
        return {readUtf8(in, n)};
    }
    default:
        break;
    }
    // Markers 5 to 31 are unassigned. The test must precede the subtraction, which would otherwise
    // wrap to a false type id.
    if (marker < kRecordBase)
        throw BoxError("unknown type marker " + std::to_string(marker));
    const std::uint8_t typeId = marker - kRecordBase;
    const BoxTypeAdapter *adapter = registry.find(typeId);
    if (!adapter)
        throw BoxError("no adapter is registered for type id " + std::to_string(typeId));
    // The depth is kept in the reader, so it carries through adapters that read nested values with
    // it. Without a limit, deeply nested data could exhaust the stack.
    if (in.depth >= kMaxRecordDepth)
        throw BoxError("records are nested too deeply");
    ++in.depth;
    BoxRecord record{typeId, adapter->read(in, registry)};
    --in.depth;
    return {std::move(record)};
}

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes the length as uInt; feed large spans in pieces.
    std::size_t pos = 0;
    // Each piece continues from the checksum so far, which gives the same result as one pass over
    // the whole span.
    while (pos < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(bytes.size() - pos, 1u << 30);
        crc = crc32(crc, bytes.data() + pos, uInt(n));
        pos += n;
    }
    return std::uint32_t(crc);
}

// A null `value` writes a removal: the frame ends after its key. For an integer key that is 4 + 5
// + 4 = 13 bytes. An absent value is different, as it still writes its marker byte.
std::vector<std::uint8_t> encodeFrame(const BoxKey &key, const BoxValue *value,
                                      const AdapterRegistry &registry)
{
    ByteWriter out;
    out.u32(0); // length, filled in below
    writeKey(out, key);
    if (value)
        writeValue(out, *value, registry);
    const std::size_t total = out.bytes.size() + 4;
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw BoxError("a value is too large for one frame");
    // The length must be in place before the checksum is computed, because the checksum covers it.
    storeU32(out.bytes.data(), std::uint32_t(total));
    out.u32(crc32Of(out.bytes));
    return std::move(out.bytes);
}

namespace {
// Whether a frame of good length and checksum starts at `pos`; sets `length`.
bool checksumHolds(std::span<const std::uint8_t> bytes, std::size_t pos, std::uint32_t &length)
{
    if (bytes.size() - pos < 4)
        return false;
    length = loadU32(bytes.data() + pos);
    // Written as a comparison with the bytes left, so a damaged length near 4 GiB cannot overflow
    // the position.
    if (length < kMinFrame || length > bytes.size() - pos)
        return false;
    return crc32Of(bytes.subspan(pos, length - 4)) == loadU32(bytes.data() + pos + length - 4);
}

// The cheap tests first: most offsets inside damage fail on the length or the key kind, so the
// search past damage rarely computes a checksum. The shortest real frame has a text key of no
// bytes: 4 + 2 + 4.
bool mayStartFrame(std::span<const std::uint8_t> bytes, std::size_t pos, std::uint32_t &length)
{
    if (bytes.size() - pos < 10)
        return false;
    length = loadU32(bytes.data() + pos);
    if (length < 10 || length > bytes.size() - pos || bytes[pos + 4] > kTextKey)
        return false;
    return checksumHolds(bytes, pos, length);
}

DecodedFrame readFrame(std::span<const std::uint8_t> frame, std::uint64_t offset,
                       const AdapterRegistry &registry)
{
    // Leaves out the length in front and the checksum behind; the caller has already verified
    // both, so the frame has at least 8 bytes.
    ByteReader in(frame.subspan(4, frame.size() - 8));
    DecodedFrame decoded;
    decoded.key = readKey(in);
    if (in.remaining() == 0) {
        decoded.removal = true;
    } else {
        decoded.value = readValue(in, registry);
        // Leftover bytes mean that the value was not understood as it was written, so the frame is
        // refused rather than partly accepted.
        if (in.remaining() != 0)
            throw BoxError("bytes are left over after the value");
    }
    decoded.offset = offset;
    decoded.length = std::uint32_t(frame.size());
    return decoded;
}
} // namespace

DecodeResult decodeFrames(std::span<const std::uint8_t> bytes, const AdapterRegistry &registry)
{
    DecodeResult result;
    std::size_t pos = 0;
    std::uint32_t length = 0;
    while (checksumHolds(bytes, pos, length)) {
        try {
            result.frames.push_back(readFrame(bytes.subspan(pos, length), pos, registry));
        } catch (const BoxError &e) {
            // In the undamaged front part, a frame with a good checksum but unreadable content
            // stops the whole decoding instead of being skipped, and the message gains its offset.
            throw BoxError("frame at offset " + std::to_string(pos) + ": " + e.what());
        }
        pos += length;
    }
    // Length of the unbroken run of frames from the start; frames found beyond damage do not
    // extend it.
    result.validLength = pos;

    // Past damage a checksum that holds may be chance, and content this program cannot read
    // is no entry it could show: such a frame is left with the damage, to be saved aside.
    std::size_t damageStart = pos;
    while (pos < bytes.size()) {
        if (mayStartFrame(bytes, pos, length)) {
            try {
                DecodedFrame frame = readFrame(bytes.subspan(pos, length), pos, registry);
                // Closes the damaged range before this frame; directly adjoining frames leave
                // none. With 20 good bytes, 5 bad ones and a 13-byte frame, validLength is 20, the
                // damage is {20, 5}, and the frame's offset is 25.
                if (damageStart < pos)
                    result.damaged.push_back({damageStart, pos - damageStart});
                result.frames.push_back(std::move(frame));
                pos += length;
                damageStart = pos;
                continue;
            } catch (const BoxError &) {
            }
        }
        // Moves on by a single byte, even after a frame that passed its checksum but could not be
        // read, since a real frame may begin inside it.
        ++pos;
    }
    // Damage that reaches the end has no later frame to close it, so it is recorded here.
    if (damageStart < bytes.size())
        result.damaged.push_back({damageStart, bytes.size() - damageStart});
    return result;
}

bool holdsFrame(std::span<const std::uint8_t> bytes)
{
    std::uint32_t length = 0;
    // Tries every offset, since a frame may start anywhere. Only length, key kind and checksum are
    // tested, not the content, so a frame that decodeFrames() would count as damage still gives
    // true.
    for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
        if (mayStartFrame(bytes, pos, length))
            return true;
    }
    return false;
}

} // namespace box
