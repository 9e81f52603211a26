// Box files are outside input: whatever bytes they hold, reading them must neither crash, hang
// nor read out of bounds, and opening must either repair the tail or refuse the file untouched.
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

    std::uint64_t validLength = 0;
    std::size_t frames = 0;
    bool decodable = true;
    try {
        const box::DecodeResult r = box::decodeFrames(bytes, *env.registry);
        check(r.validLength <= size, "valid length past the input");
        validLength = r.validLength;
        frames = r.frames.size();
    } catch (const box::BoxError &) {
        decodable = false;
    }
    (void)frames;

    // The same bytes as a box file, or as the temporary file of a finished compaction.
    for (const char *s : {".vesk", ".veskc", ".lock"})
        QFile::remove(env.path(s));
    const bool asTemp = size > 0 && (data[0] & 0x80);
    writeFile(env.path(asTemp ? ".veskc" : ".vesk"), input);

    std::shared_ptr<box::Box> b;
    try {
        b = box::Box::open(env.dir.path(), QStringLiteral("f"), env.registry);
    } catch (const box::BoxError &) {
        check(!decodable, "opening refused a file the decoder accepts");
        check(readFile(env.path(".vesk")) == input, "a refused file was changed");
        check(!QFile::exists(env.path(".lock")), "a refused opening left its lock file");
        return 0;
    }
    check(decodable, "opening accepted a file the decoder refuses");
    check(readFile(env.path(".vesk")) == input.left(qsizetype(validLength)),
          "the repaired file is not the valid prefix");
    check(!QFile::exists(env.path(".veskc")), "the temporary file survived the opening");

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
    check(b->length() == after, "reopening lost or invented entries");
    check(before + 1 >= after, "entry count grew by more than one");
    b->close();
    return 0;
}
