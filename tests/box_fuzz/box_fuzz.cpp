// Box files are outside input: whatever bytes they hold, reading them must neither crash, hang
// nor read out of bounds, and opening must either refuse the file untouched or keep exactly its
// valid frames and save exactly the other bytes beside it.
// Built as a libFuzzer target with NORAVEL_FUZZ=ON (clang), and as a replay of the committed
// corpus in every build.

#include "data/model/soureh_item_adapter.h"
#include "platform/box_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>

namespace {
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "box fuzz: %s\n", what);
        std::abort();
    }
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) { }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    f.write(bytes);
}

void mendChecksums(QByteArray &b)
{
    auto *p = reinterpret_cast<std::uint8_t *>(b.data());
    std::size_t pos = 0;
    const std::size_t n = std::size_t(b.size());
    while (n - pos >= 4) {
        const std::uint32_t len =
            p[pos] | p[pos + 1] << 8 | p[pos + 2] << 16 | std::uint32_t(p[pos + 3]) << 24;
        if (len < 8 || len > n - pos)
            break;
        const std::uint32_t crc = box::crc32Of(std::span<const std::uint8_t>(p + pos, len - 4));
        for (int i = 0; i < 4; ++i)
            p[pos + len - 4 + i] = std::uint8_t(crc >> (8 * i));
        pos += len;
    }
}

struct Env {
    Env()
    {
        qInstallMessageHandler(quiet);
        registry->add(std::make_shared<SourehItemAdapter>());
        check(dir.isValid(), "no temporary folder");
    }
    QTemporaryDir dir;
    std::shared_ptr<box::AdapterRegistry> registry = std::make_shared<box::AdapterRegistry>();
    QString path(const char *suffix) const
    {
        return QDir(dir.path()).filePath(QStringLiteral("f") + suffix);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Env env;
    // Our UTF-8 reader must agree with Qt's on every input, valid or not.
    {
        QStringDecoder qt(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                    | QStringDecoder::Flag::ConvertInitialBom);
        const QString expected = qt.decode(QByteArrayView(data, qsizetype(size)));
        const std::optional<QString> ours = box::decodeUtf8(std::span(data, size));
        check(ours.has_value() == !qt.hasError(), "UTF-8 validity differs from Qt's");
        check(!ours || *ours == expected, "UTF-8 decoding differs from Qt's");
    }

    // With the top bits of the first byte as a switch, the checksums are mended first, so that
    // mutations reach the content decoding behind them instead of stopping at the CRC.
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size > 0 && (data[0] & 0x40))
        mendChecksums(input);
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));

    // The decoder accounts for every byte: valid frames and damaged ranges, in file order,
    // end to end. What the box must hold afterwards follows from the frames alone.
    std::optional<box::DecodeResult> decoded;
    try {
        decoded = box::decodeFrames(bytes, *env.registry);
    } catch (const box::BoxError &) {
    }
    QByteArray kept, cut;
    std::set<box::BoxKey> live;
    if (decoded) {
        std::uint64_t pos = 0;
        std::size_t f = 0, d = 0;
        while (f < decoded->frames.size() || d < decoded->damaged.size()) {
            const bool frameNext = d == decoded->damaged.size()
                                   || (f < decoded->frames.size()
                                       && decoded->frames[f].offset < decoded->damaged[d].offset);
            if (frameNext) {
                const box::DecodedFrame &frame = decoded->frames[f++];
                check(frame.offset == pos, "a frame does not start where the last range ended");
                kept += input.mid(qsizetype(pos), frame.length);
                if (frame.removal)
                    live.erase(frame.key);
                else
                    live.insert(frame.key);
                pos += frame.length;
            } else {
                const box::ByteRange &range = decoded->damaged[d++];
                check(range.offset == pos && range.length > 0, "a damaged range is misplaced");
                check(d == 1
                          || decoded->damaged[d - 2].offset + decoded->damaged[d - 2].length
                                 < range.offset,
                      "two damaged ranges touch");
                cut += input.mid(qsizetype(pos), qsizetype(range.length));
                pos += range.length;
            }
        }
        check(pos == size, "the frames and damaged ranges do not cover the input");
        check(decoded->validLength
                  == (decoded->damaged.empty() ? size : decoded->damaged.front().offset),
              "the valid length is not where the damage starts");
    }

    // The same bytes as a box file, or as the temporary file of a finished compaction.
    for (const char *s : {".vesk", ".veskc", ".lock"})
        QFile::remove(env.path(s));
    for (const QString &name : QDir(env.dir.path()).entryList({QStringLiteral("f.vesk.damaged-*")}))
        QFile::remove(QDir(env.dir.path()).filePath(name));
    const bool asTemp = size > 0 && (data[0] & 0x80);
    writeFile(env.path(asTemp ? ".veskc" : ".vesk"), input);

    std::shared_ptr<box::Box> b;
    try {
        b = box::Box::open(env.dir.path(), QStringLiteral("f"), env.registry);
    } catch (const box::BoxError &) {
        check(!decoded, "opening refused a file the decoder accepts");
        check(readFile(env.path(".vesk")) == input, "a refused file was changed");
        check(!QFile::exists(env.path(".lock")), "a refused opening left its lock file");
        return 0;
    }
    check(decoded.has_value(), "opening accepted a file the decoder refuses");
    check(readFile(env.path(".vesk")) == kept, "the repaired file is not the valid frames");
    check(!QFile::exists(env.path(".veskc")), "the temporary file survived the opening");
    const QStringList copies = QDir(env.dir.path()).entryList({QStringLiteral("f.vesk.damaged-*")});
    check(b->repairAtOpening().has_value() == !cut.isEmpty(), "a repair was not reported");
    check(copies.size() == (cut.isEmpty() ? 0 : 1), "not one copy per repair");
    check(cut.isEmpty() || readFile(QDir(env.dir.path()).filePath(copies[0])) == cut,
          "the copy is not the bytes cut");
    check(b->keys() == std::vector<box::BoxKey>(live.begin(), live.end()),
          "the live entries are not those of the valid frames");

    // The repaired box takes appends and reads back the same after reopening.
    const std::size_t before = b->length();
    auto a = std::make_shared<SourehItem>();
    a->id = 1;
    a->tr = QStringLiteral("x");
    const std::uint64_t next = b->nextAutoKey();
    if (next <= 0xFFFFFFFFu)
        check(b->add(SourehItemAdapter::toValue(a)) == next, "add did not use the next key");
    b->remove(std::uint32_t(0));
    const std::size_t after = b->length();
    b->close();
    b = box::Box::open(env.dir.path(), QStringLiteral("f"), env.registry);
    check(!b->repairAtOpening(), "a repaired file needed another repair");
    check(b->length() == after, "reopening lost or invented entries");
    check(before + 1 >= after, "entry count grew by more than one");
    b->close();
    return 0;
}
