// The box file format and the rules for opening, appending, repairing, compacting, clearing
// and locking. Files are built byte by byte here, with a CRC and a decoder of the test's own,
// so that the store is checked against the format and not against itself.

#include "data/model/soureh_item_adapter.h"
#include "platform/box_store.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using box::Box;
using box::BoxValue;

namespace ref {

// Bitwise CRC-32 in its reflected form: all ones at the start, and all bits inverted at the end.
// 0u - (c & 1u) is a mask of all ones when the low bit is set and zero otherwise, so the
// polynomial is applied without a branch.
quint32 crc(const QByteArray &bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray le32(quint32 n)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((n >> (8 * i)) & 0xFF);
    return b;
}

quint32 readLe32(const QByteArray &b, qsizetype at)
{
    quint32 n = 0;
    // Through quint8 first, since a char may be signed and a byte from 0x80 up would otherwise
    // spread ones over the higher bytes.
    for (int i = 0; i < 4; ++i)
        n |= quint32(quint8(b[at + i])) << (8 * i);
    return n;
}

QByteArray f64(double d)
{
    QByteArray b(8, 0);
    std::memcpy(b.data(), &d, 8); // the test machine is little-endian, as the format
    return b;
}

QByteArray intKey(quint32 k)
{
    return QByteArray(1, 0) + le32(k);
}

// Kind 1, one byte for the length and the text. The length counts UTF-8 bytes, so a key built here
// can have at most 255 of them.
QByteArray textKey(const QByteArray &utf8)
{
    return QByteArray(1, 1) + QByteArray(1, char(utf8.size())) + utf8;
}

// An integer is stored as a double behind marker 1: the value 1 gives 01 00 00 00 00 00 00 f0 3f.
// Marker 2 has the same eight bytes for a real number.
QByteArray intValue(double v)
{
    return QByteArray(1, 1) + f64(v);
}

// Marker 4, then the size in UTF-8 bytes, not in characters, then the bytes.
QByteArray textValue(const QString &s)
{
    const QByteArray u = s.toUtf8();
    return QByteArray(1, 4) + le32(quint32(u.size())) + u;
}

// The length counts the whole frame with itself and the checksum, and the checksum covers the
// length too. A key with no value after it is a removal: intKey(7) alone gives 4 + 5 + 4 = 13
// bytes.
QByteArray frame(const QByteArray &keyAndValue)
{
    const QByteArray head = le32(quint32(4 + keyAndValue.size() + 4)) + keyAndValue;
    return head + le32(crc(head));
}

// The fields of a stored ayah, 0..10 in order, as (number, value bytes).
using Fields = QList<QPair<int, QByteArray>>;
// Position in the list equals field number, which the tests rely on when they replace or drop a
// field by index. The verse has the same number as the id, and juz, hizb and page are all 1.
Fields ayahFields(double id, const QString &tr, const QByteArray &time = textValue("t"))
{
    return {{0, intValue(id)},  {1, textValue(QStringLiteral(u"بِسْمِ"))},
            {2, intValue(1)},   {3, intValue(id)},
            {4, intValue(1)},   {5, intValue(1)},
            {6, intValue(1)},   {7, textValue(tr)},
            {8, textValue("")}, {9, textValue("s")},
            {10, time}};
}

// A record starts with 32 plus the number of its type, here type 0, then the count of fields, then
// each field as its number and value.
QByteArray record(const Fields &fields)
{
    QByteArray r(1, char(32));
    r += char(fields.size());
    for (const auto &[n, v] : fields)
        r += char(n) + v;
    return r;
}

QByteArray ayah(double id, const QString &tr, const QByteArray &time = textValue("t"))
{
    return record(ayahFields(id, tr, time));
}

// The test's own reading of a box file: key bytes and value bytes of each frame.
struct Frame {
    QByteArray key;
    QByteArray value;
};
// Steps from frame to frame by the stored length and checks each checksum. A bad frame ends the
// whole run through qFatal: the file was written by the store itself, so none is expected.
QList<Frame> decode(const QByteArray &file)
{
    QList<Frame> frames;
    qsizetype pos = 0;
    while (pos < file.size()) {
        const quint32 len = readLe32(file, pos);
        const QByteArray f = file.mid(pos, len);
        if (f.size() != qsizetype(len) || ref::crc(f.left(len - 4)) != readLe32(f, len - 4))
            qFatal("our writer produced a bad frame at %lld", qint64(pos));
        // An integer key takes 5 bytes; a text key takes 2 and its length. What is left after the
        // key and the 8 bytes of length and checksum is the value, which is empty for a removal:
        // 13 - 8 - 5 = 0.
        const int keyLen = quint8(f[4]) == 0 ? 5 : 2 + quint8(f[5]);
        frames.push_back({f.mid(4, keyLen), f.mid(4 + keyLen, len - 8 - keyLen)});
        pos += len;
    }
    return frames;
}

} // namespace ref

namespace {
// A box needs an adapter for each record type it reads or writes, and this registry knows just the
// ayah's. An entry of another type cannot be decoded, which refusesUndecodableFrame relies on with
// type 1.
std::shared_ptr<box::AdapterRegistry> registry()
{
    auto r = std::make_shared<box::AdapterRegistry>();
    r->add(std::make_shared<SourehItemAdapter>());
    return r;
}

// The time is not set, so a written item ends with an empty value in field 10. Hizb 2 and page 3
// differ from the 1 in ref::ayahFields, which lets a mix-up of these fields show.
SourehItemPtr item(std::int64_t id, const QString &tr = QStringLiteral("tr"))
{
    auto a = std::make_shared<SourehItem>();
    a->id = id;
    a->arabic = QStringLiteral(u"الحمد");
    a->chapter = 1;
    a->verse = id;
    a->juz = 1;
    a->hizb = 2;
    a->page = 3;
    a->tr = tr;
    a->talighe = QString();
    a->search = QStringLiteral("s");
    return a;
}

BoxValue value(std::int64_t id, const QString &tr = QStringLiteral("tr"))
{
    return SourehItemAdapter::toValue(item(id, tr));
}

// A missing entry gives a text no test stores, so a comparison fails with a readable message
// instead of following a null pointer.
QString trOf(const BoxValue *v)
{
    return v ? v->record<SourehItem>()->tr : QStringLiteral("<none>");
}
} // namespace

// The folder is made once and shared by the tests, so each one depends on init() to clear what the
// one before left. The helpers work on the box named b.
class TestBoxStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString home() const { return m_tmp.path(); }
    QString file(const char *suffix) const
    {
        return QDir(home()).filePath(QStringLiteral("b") + QLatin1String(suffix));
    }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readFile(const QString &path)
    {
        // A file that cannot be opened gives a marker text, so that it cannot pass for an empty
        // one, which some tests expect.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Each call opens the box anew and takes its lock, so the previous box has to be closed or
    // released first; a discarded result is released at the end of its statement.
    std::shared_ptr<Box> open() { return Box::open(home(), QStringLiteral("b"), registry()); }

    // The copies of cut bytes that the store made beside box "b", oldest first.
    QStringList damagedCopies() const
    {
        // The glob is loose and the pattern below makes it exact: a name must end in Z, or in Z
        // with a dash and two digits. Time stamps of equal width sort by age, and the leading 2
        // leaves out the names from 1999.
        QStringList names =
            QDir(home()).entryList({QStringLiteral("b.vesk.damaged-2*")}, QDir::Files);
        names.sort();
        return names.filter(QRegularExpression(QStringLiteral("Z(-\\d\\d)?$")));
    }

private Q_SLOTS:

    void init()
    {
        for (const char *s : {".vesk", ".veskc", ".lock"})
            QFile::remove(file(s));
        for (const QString &name :
             QDir(home()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files))
            QFile::remove(QDir(home()).filePath(name));
    }

    void formatExamplesFromTheDocumentation()
    {
        // A null value encodes a removal. Its frame has 4 + 5 + 4 = 13 bytes, hence the 0d at the
        // front.
        const auto frame = box::encodeFrame(std::uint32_t(5), nullptr, *registry());
        const QByteArray expected =
            QByteArray::fromHex("0d000000"
                                "0005000000")
            + ref::le32(ref::crc(QByteArray::fromHex("0d0000000005000000")));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(frame.data()), qsizetype(frame.size())),
                 expected);
        box::ByteWriter w;
        box::writeValue(w, {std::int64_t(1)}, *registry());
        QCOMPARE(
            QByteArray(reinterpret_cast<const char *>(w.bytes.data()), qsizetype(w.bytes.size())),
            QByteArray::fromHex("01000000000000f03f"));
    }

    // The store's own UTF-8 reader against Qt's strict decoder.
    void utf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("arabic and persian")
            << QStringLiteral(u"بِسْمِ اللَّهِ پژوهش ۱۴۰۳").toUtf8() << true;
        QTest::newRow("four-byte") << QByteArray("a\xF0\x9F\x98\x80"
                                                 "b")
                                   << true;
        QTest::newRow("BOM kept") << QByteArray("\xEF\xBB\xBF"
                                                "A")
                                  << true;
        QTest::newRow("noncharacter") << QByteArray("\xEF\xBF\xBF") << true;
        QTest::newRow("highest") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        // Overlong forms use more bytes than the character needs: C0 80 would be U+0000, which
        // takes a single byte.
        QTest::newRow("overlong 2") << QByteArray("\xC0\x80") << false;
        QTest::newRow("overlong 3") << QByteArray("\xE0\x80\x80") << false;
        QTest::newRow("overlong 4") << QByteArray("\xF0\x80\x80\x80") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        // F4 90 80 80 would be U+110000, one past the last code point.
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("truncated") << QByteArray("ab\xE2\x82") << false;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("F5") << QByteArray("\xF5\x80\x80\x80") << false;
    }
    void utf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const auto ours = box::decodeUtf8(std::span(
            reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
        // Stateless makes a sequence cut off at the end an error instead of input to be continued,
        // and ConvertInitialBom keeps a leading BOM in the result. Without them Qt would disagree
        // with the rows named truncated and BOM kept.
        QStringDecoder qt(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                    | QStringDecoder::Flag::ConvertInitialBom);
        // decode() converts only when its result is turned into a string, so hasError() has
        // nothing to report before this line.
        const QString expected = qt.decode(bytes);
        QCOMPARE(!qt.hasError(), valid);
        QCOMPARE(ours.has_value(), valid);
        if (valid)
            QCOMPARE(*ours, expected);
    }

    // Files made by hand from the format are read as the format says.
    void readsHandBuiltFile()
    {
        ref::Fields oneFields = ref::ayahFields(1, "one", ref::textValue("x"));
        // Reversed, and with field 42 in between: a reader that went by position would mix up the
        // fields, and one that could not step over a value would lose the rest.
        std::reverse(oneFields.begin(), oneFields.end());
        oneFields.insert(3, {42, QByteArray(1, 2) + ref::f64(2.5)});
        const QByteArray later = ref::frame(ref::intKey(3) + ref::ayah(3, "second"));
        const QByteArray bytes =
            ref::frame(ref::intKey(3) + ref::ayah(3, "first"))
            + ref::frame(ref::intKey(9) + ref::ayah(9, "nine", QByteArray(1, 0)))
            // fields in another order, an unknown field (a real number) is skipped
            + ref::frame(ref::intKey(1) + ref::record(oneFields)) + later
            + ref::frame(ref::intKey(7) + ref::ayah(7, "seven")) + ref::frame(ref::intKey(7))
            + ref::frame(ref::textKey("k") + ref::textValue(QStringLiteral(u"متن")))
            + ref::frame(ref::textKey("b") + QByteArray(1, 3) + QByteArray(1, 1));
        writeFile(file(".vesk"), bytes);
        auto b = open();
        // Eight frames leave five entries: keys 3, 9, 1, k and b. Key 3 was written twice and key
        // 7 was removed.
        QCOMPARE(b->length(), std::size_t(5));
        QCOMPARE(trOf(b->get(std::uint32_t(3))), QStringLiteral("second"));
        QVERIFY(!b->get(std::uint32_t(9))->record<SourehItem>()->time.has_value());
        QCOMPARE(b->get(std::uint32_t(1))->record<SourehItem>()->time, std::optional<QString>("x"));
        QCOMPARE(b->get(std::uint32_t(1))->record<SourehItem>()->arabic, QStringLiteral(u"بِسْمِ"));
        QVERIFY(!b->containsKey(std::uint32_t(7)));
        QCOMPARE(std::get<QString>(b->get(QStringLiteral("k"))->v), QStringLiteral(u"متن"));
        QCOMPARE(std::get<bool>(b->get(QStringLiteral("b"))->v), true);
        // key order: integers ascending, then texts
        const std::vector<box::BoxKey> keys = b->keys();
        const std::vector<box::BoxKey> expected{std::uint32_t(1), std::uint32_t(3),
                                                std::uint32_t(9), QStringLiteral("b"),
                                                QStringLiteral("k")};
        QVERIFY(keys == expected);
        // One more than the highest integer key, 9. The two superseding frames counted below are
        // the second one for key 3 and the removal of key 7.
        QCOMPARE(b->nextAutoKey(), std::uint64_t(10));
        QCOMPARE(b->supersededCount(), std::uint64_t(2));
        QCOMPARE(b->fileSize(), std::uint64_t(bytes.size()));
    }

    // What our writer produces is what the format says, read by the test's own decoder.
    void writtenFramesMatchTheFormat()
    {
        {
            // The inner block ends the box's life before the file is read, so the lock is gone
            // too.
            auto b = open();
            auto a = item(2, QStringLiteral(u"ترجمه"));
            a->time = QStringLiteral("stamp");
            b->put(std::uint32_t(2), SourehItemAdapter::toValue(a));
            // The new key follows the highest one used, 2, and has nothing to do with the id 4 of
            // the item.
            QCOMPARE(b->add(value(4)), std::uint32_t(3));
            QVERIFY(b->remove(std::uint32_t(2)));
            b->put(QStringLiteral("k"), {2.5});
        }
        const QList<ref::Frame> frames = ref::decode(readFile(file(".vesk")));
        QCOMPARE(frames.size(), 4);
        QCOMPARE(frames[0].key, ref::intKey(2));
        ref::Fields expected =
            ref::ayahFields(2, QStringLiteral(u"ترجمه"), ref::textValue("stamp"));
        expected[1].second = ref::textValue(QStringLiteral(u"الحمد"));
        expected[5].second = ref::intValue(2);
        expected[6].second = ref::intValue(3);
        QCOMPARE(frames[0].value, ref::record(expected));
        QCOMPARE(frames[1].key, ref::intKey(3));
        QVERIFY(frames[1].value.endsWith(char(10) + QByteArray(1, 0))); // absent time
        QCOMPARE(frames[2].key, ref::intKey(2));
        QCOMPARE(frames[2].value, QByteArray());
        QCOMPARE(frames[3].key, ref::textKey("k"));
        QCOMPARE(frames[3].value, QByteArray(1, 2) + ref::f64(2.5));
        QVERIFY(!QFile::exists(file(".lock"))); // deleted on close
    }

    // Damage anywhere costs only the bytes of no whole valid frame: the entries of every other
    // frame are live afterwards, the file holds exactly their frames in their order, and the
    // bytes cut are beside it, byte for byte.
    void salvagesEveryWholeFrame_data()
    {
        QList<QByteArray> f; // frames of keys 0..4
        for (int k = 0; k < 5; ++k)
            f << ref::frame(ref::intKey(quint32(k)) + ref::ayah(k, QString(QChar('a' + k))));
        // Changes four neighbouring bytes. XOR with a value other than zero alters each of them,
        // and a CRC-32 detects any change confined to 32 bits in a row, so the frame is surely
        // bad.
        const auto flipped = [](QByteArray frame, qsizetype at) {
            for (qsizetype i = at; i < at + 4; ++i)
                frame[i] = char(frame[i] ^ 0x5A);
            return frame;
        };
        const auto middle = [&](int k) { return flipped(f[k], f[k].size() / 2); };
        QByteArray pastEnd = f[2];
        // A length of 16777215 reaches past the end of the file, so the next frame cannot be found
        // by it and has to be searched for.
        pastEnd.replace(0, 4, ref::le32(0x00FFFFFF));
        QByteArray shorter = f[2];
        // Nine bytes short, so the frame seems to end inside its own bytes, and what is taken for
        // the checksum there is other data.
        shorter.replace(0, 4, ref::le32(quint32(f[2].size() - 9)));
        // A frame with a good checksum that this program cannot read does not end the damage.
        const QByteArray unreadable = ref::frame(ref::intKey(1) + QByteArray(1, 5));

        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QList<int>>("live");
        QTest::addColumn<QByteArray>("kept"); // the file after the repair
        QTest::addColumn<QByteArray>("cut");  // the bytes saved aside
        QTest::newRow("sound") << f[0] + f[1] << QList<int>{0, 1} << f[0] + f[1] << QByteArray();
        QTest::newRow("empty") << QByteArray() << QList<int>{} << QByteArray() << QByteArray();
        QTest::newRow("three bytes") << QByteArray("\x01\x02\x03", 3) << QList<int>{}
                                     << QByteArray() << QByteArray("\x01\x02\x03", 3);
        QTest::newRow("half frame at the end")
            << f[0] + f[1] + f[2].left(20) << QList<int>{0, 1} << f[0] + f[1] << f[2].left(20);
        QTest::newRow("zeros after the frames")
            << f[0] + f[1] + QByteArray(64, 0) << QList<int>{0, 1} << f[0] + f[1]
            << QByteArray(64, 0);
        QTest::newRow("flipped in the first of 5")
            << middle(0) + f[1] + f[2] + f[3] + f[4] << QList<int>{1, 2, 3, 4}
            << f[1] + f[2] + f[3] + f[4] << middle(0);
        QTest::newRow("flipped in the middle of 5")
            << f[0] + f[1] + middle(2) + f[3] + f[4] << QList<int>{0, 1, 3, 4}
            << f[0] + f[1] + f[3] + f[4] << middle(2);
        QTest::newRow("flipped in the last of 5")
            << f[0] + f[1] + f[2] + f[3] + middle(4) << QList<int>{0, 1, 2, 3}
            << f[0] + f[1] + f[2] + f[3] << middle(4);
        QTest::newRow("checksum of the middle one")
            << f[0] + f[1] + flipped(f[2], f[2].size() - 4) + f[3] + f[4] << QList<int>{0, 1, 3, 4}
            << f[0] + f[1] + f[3] + f[4] << flipped(f[2], f[2].size() - 4);
        // Both regions go into one copy, in file order and with nothing between them.
        QTest::newRow("two damaged regions")
            << f[0] + middle(1) + f[2] + middle(3) + f[4] << QList<int>{0, 2, 4}
            << f[0] + f[2] + f[4] << middle(1) + middle(3);
        QTest::newRow("length past the end")
            << f[0] + f[1] + pastEnd + f[3] + f[4] << QList<int>{0, 1, 3, 4}
            << f[0] + f[1] + f[3] + f[4] << pastEnd;
        QTest::newRow("length too short")
            << f[0] + f[1] + shorter + f[3] + f[4] << QList<int>{0, 1, 3, 4}
            << f[0] + f[1] + f[3] + f[4] << shorter;
        // A frame needs 8 bytes for length and checksum alone, so 7 can never be right.
        QTest::newRow("length below 8")
            << f[0] + ref::le32(7) + f[1] << QList<int>{0, 1} << f[0] + f[1] << ref::le32(7);
        QTest::newRow("garbage between frames")
            << f[0] + QByteArray("garbage") + f[1] + QByteArray(9, '\0') + f[2]
            << QList<int>{0, 1, 2} << f[0] + f[1] + f[2]
            << QByteArray("garbage") + QByteArray(9, '\0');
        QTest::newRow("unreadable frame past damage")
            << f[0] + QByteArray("xx") + unreadable + f[1] << QList<int>{0, 1} << f[0] + f[1]
            << QByteArray("xx") + unreadable;
        // Frames past damage count as they would have: a later removal still removes.
        QTest::newRow("removal past damage")
            << f[0] + middle(1) + f[2] + ref::frame(ref::intKey(0)) << QList<int>{2}
            << f[0] + f[2] + ref::frame(ref::intKey(0)) << middle(1);
    }
    void salvagesEveryWholeFrame()
    {
        QFETCH(QByteArray, image);
        QFETCH(QList<int>, live);
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, cut);
        writeFile(file(".vesk"), image);
        // Has to be set up before the box is opened. The test also fails if the announced warning
        // does not come, so this checks that the number of cut bytes and the place of the copy are
        // reported.
        if (!cut.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^box \"b\": cut [^;]*\\b"
                                                    + QString::number(cut.size())
                                                    + " [^;]*bytes[^;]*; the cut bytes are saved "
                                                      "in .*b\\.vesk\\.damaged-"));
        {
            auto b = open();
            QList<int> keys;
            for (const box::BoxKey &k : b->keys())
                keys << int(std::get<std::uint32_t>(k));
            QCOMPARE(keys, live);
            for (int k : live) // each entry is the one its own frame holds
                QCOMPARE(trOf(b->get(std::uint32_t(k))), QString(QChar('a' + k)));
            QCOMPARE(b->repairAtOpening().has_value(), !cut.isEmpty());
            QCOMPARE(readFile(file(".vesk")), kept);
            QVERIFY(!QFile::exists(file(".veskc")));
            b->put(std::uint32_t(50), value(50)); // appended where the kept frames end
        }
        const QStringList copies = damagedCopies();
        QCOMPARE(copies.size(), cut.isEmpty() ? 0 : 1);
        if (!copies.isEmpty())
            QCOMPARE(readFile(QDir(home()).filePath(copies[0])), cut);
        // The next opening finds a sound file: nothing cut, nothing saved.
        auto b = open();
        QVERIFY(!b->repairAtOpening());
        // The entries salvaged and key 50, which would be lost if it had been appended at a wrong
        // place.
        QCOMPARE(b->length(), std::size_t(live.size() + 1));
        QVERIFY(readFile(file(".vesk")).startsWith(kept));
        QCOMPARE(damagedCopies(), copies);
    }

    // Repair after repair, the copies beside the box stay within their budget by deleting the
    // oldest copies in which nothing can be recovered; a copy that still holds a frame (here
    // one cut by an older version, which cut everything after the first bad frame) is never
    // deleted, nor any file not named exactly as the store names its copies of this box.
    void rotationKeepsCopiesThatHoldFrames()
    {
        const QByteArray good = ref::frame(ref::intKey(0) + ref::ayah(0, "a"));
        // Two stray bytes and seven whole frames, keys 0 to 6. The frames make this copy worth
        // keeping, although the name below makes it the oldest.
        QByteArray withFrames = QByteArray("\x01\x02") + good;
        for (int k = 1; k <= 6; ++k)
            withFrames += ref::frame(ref::intKey(quint32(k)) + ref::ayah(k, "kept"));
        const QString recoverable = QStringLiteral("b.vesk.damaged-20000101T000000.000Z");
        const QString junk = QStringLiteral("b.vesk.damaged-20000102T000000.000Z");
        const QStringList others = {QStringLiteral("b.vesk.damaged-notes.txt"),
                                    QStringLiteral("b.vesk.damaged-19990101T000000.000Z.bak"),
                                    QStringLiteral("bb.vesk.damaged-19990101T000000.000Z"),
                                    QStringLiteral("c.vesk.damaged-19990101T000000.000Z")};
        writeFile(QDir(home()).filePath(recoverable), withFrames);
        writeFile(QDir(home()).filePath(junk), "7 bytes");
        for (const QString &name : others)
            writeFile(QDir(home()).filePath(name), "old");

        // 0xEE bytes can never start a frame: each copy is nothing but damage.
        const QByteArray stray(200 << 10, char(0xEE));
        const std::uint64_t budget = box::kDamagedCopiesBudget;
        // Twelve tails of 200 KiB make 2400 KiB. The check keeps the test meaningful: with a
        // budget of half that size or more, the rounds might delete too little to show the rule.
        QVERIFY(std::uint64_t(stray.size()) * 12 > 2 * budget);
        for (int round = 0; round < 12; ++round) {
            writeFile(file(".vesk"), good + stray);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cut off a damaged tail"));
            auto b = open();
            const QString newest = QFileInfo(b->repairAtOpening()->savedCopy).fileName();
            b->close();
            const QStringList copies = damagedCopies();
            std::uint64_t total = 0;
            for (const QString &name : copies)
                total += std::uint64_t(QFileInfo(QDir(home()).filePath(name)).size());
            QVERIFY(copies.contains(recoverable));
            // The newest copy must survive the clean-up that its own arrival caused.
            QCOMPARE(readFile(QDir(home()).filePath(newest)), stray);
            QVERIFY2(total <= budget, qPrintable(copies.join(' ')));
        }
        QCOMPARE(readFile(QDir(home()).filePath(recoverable)), withFrames);
        QVERIFY(!damagedCopies().contains(junk)); // the oldest junk went first
        QVERIFY(damagedCopies().size() > 3);      // and not all of it
        // These names come close to the pattern but miss it: no time stamp, something after the Z,
        // or another box name. The one starting with bb contains the name of this box's file, so a
        // loose match would take it.
        for (const QString &name : others)
            QVERIFY2(QFile::exists(QDir(home()).filePath(name)), qPrintable(name));
    }

    // A tail that cannot be saved is not cut: the opening fails and the file stays whole.
    void keepsTheTailWhenItCannotBeSaved()
    {
        const QByteArray bytes =
            ref::frame(ref::intKey(0) + ref::ayah(0, "a")) + QByteArray(64, 'x');
        writeFile(file(".vesk"), bytes);
        // Writing past the file size limit raises SIGXFSZ, which ends the process by default.
        // While it is ignored, the write fails with an error instead, and the store can report it.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // Lowers the soft limit and not the hard one, so the old value can be set again without
        // privileges.
        small.rlim_cur = 16; // less than the tail
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        try {
            open();
        } catch (const box::BoxError &e) {
            error = QString::fromStdString(e.what());
        }
        // Restored before the checks, because a failing check returns from the test at once and
        // would leave the limit in place for the tests after it.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY2(error.contains(QStringLiteral("damaged tail of 64 bytes"))
                     && error.contains(QStringLiteral("left as it is")),
                 qPrintable(error));
        QCOMPARE(readFile(file(".vesk")), bytes);
        QVERIFY(damagedCopies().isEmpty());
        QVERIFY(!QFile::exists(file(".lock")));

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("cut off a damaged tail of 64 bytes"));
        // With the limit gone the same file opens: the tail is cut and the one whole frame is
        // live.
        QCOMPARE(open()->length(), std::size_t(1));
        QCOMPARE(damagedCopies().size(), 1);
    }

    // A frame that passes its checksum but cannot be read fails the opening and leaves the
    // file alone, even when a damaged tail follows.
    void refusesUndecodableFrame_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("key kind 2") << QByteArray(1, 2) + ref::le32(1) + ref::textValue("x");
        QTest::newRow("marker 5") << ref::intKey(1) + QByteArray(1, 5);
        QTest::newRow("unregistered type 1")
            << ref::intKey(1) + QByteArray(1, 33) + QByteArray(1, 0);
        ref::Fields noTr = ref::ayahFields(1, "x");
        noTr.removeAt(7);
        QTest::newRow("field 7 missing") << ref::intKey(1) + ref::record(noTr);
        ref::Fields realId = ref::ayahFields(1, "x");
        realId[0].second[0] = 2;
        QTest::newRow("id is a real") << ref::intKey(1) + ref::record(realId);
        QTest::newRow("time is a bool")
            << ref::intKey(1) + ref::ayah(1, "x", QByteArray(1, 3) + QByteArray(1, 1));
        QTest::newRow("integer is NaN") << ref::intKey(1) + ref::ayah(std::nan(""), "x");
        // The text claims 100 bytes where 3 follow.
        QTest::newRow("text runs past frame")
            << ref::intKey(1) + QByteArray(1, 4) + ref::le32(100) + "abc";
        QTest::newRow("bytes after value") << ref::intKey(1) + ref::textValue("x") + "?";
        // Byte 5 is the only byte of the text, after the marker and four bytes of size; FF never
        // occurs in UTF-8. The checksum is computed after the change, so it still matches.
        QTest::newRow("invalid UTF-8")
            << ref::intKey(1) + ref::textValue("x").replace(5, 1, "\xff");
        QTest::newRow("frame of 8 bytes") << QByteArray();
    }
    void refusesUndecodableFrame()
    {
        QFETCH(QByteArray, body);
        // A good frame stands in front and two stray bytes behind. A store that repaired before it
        // decoded would cut the tail and alter the file.
        const QByteArray bytes = ref::frame(ref::intKey(0) + ref::ayah(0, "good"))
                                 + ref::frame(body) + QByteArray("\x05\x00", 2);
        writeFile(file(".vesk"), bytes);
        QVERIFY_THROWS_EXCEPTION(box::BoxError, open());
        QCOMPARE(readFile(file(".vesk")), bytes);
        QVERIFY(!QFile::exists(file(".lock")));
    }

    void handlesCompactionLeftovers()
    {
        const QByteArray full = ref::frame(ref::intKey(0) + ref::ayah(0, "a"));
        const QByteArray compacted = ref::frame(ref::intKey(4) + ref::ayah(4, "compacted"));
        // the box file exists: the temporary file is a half-done compaction and goes
        writeFile(file(".vesk"), full);
        // Holds only 10 bytes of the frame, so taking this file over would lose the entry in the
        // box file.
        writeFile(file(".veskc"), compacted.left(10));
        open()->close();
        QVERIFY(!QFile::exists(file(".veskc")));
        QCOMPARE(readFile(file(".vesk")), full);
        // only the temporary file: it was complete and becomes the box file
        QFile::remove(file(".vesk"));
        writeFile(file(".veskc"), compacted);
        auto b = open();
        QVERIFY(!QFile::exists(file(".veskc")));
        QCOMPARE(trOf(b->get(std::uint32_t(4))), QStringLiteral("compacted"));
        QCOMPARE(readFile(file(".vesk")), compacted);
    }

    void removeAndAutoKeys()
    {
        auto b = open();
        QCOMPARE(b->add(value(0)), std::uint32_t(0));
        b->put(std::uint32_t(7), value(7));
        const QByteArray before = readFile(file(".vesk"));
        QVERIFY(!b->remove(std::uint32_t(8)));
        QCOMPARE(readFile(file(".vesk")), before); // nothing written
        QVERIFY(b->remove(std::uint32_t(7)));
        QVERIFY(!b->remove(std::uint32_t(7)));
        // Three removals were tried, and the one that found its key wrote its 13 bytes.
        QCOMPARE(readFile(file(".vesk")).size(), before.size() + 13);
        // Key 7 is gone, but the counter does not step back, so its number is not given out again.
        QCOMPARE(b->add(value(8)), std::uint32_t(8));
        b->close();
        b = open();
        QVERIFY(!b->containsKey(std::uint32_t(7)));
        QCOMPARE(b->nextAutoKey(), std::uint64_t(9));
        // several entries of one call go out in one piece, in order
        b->putAll({{std::uint32_t(20), value(20, "x")}, {std::uint32_t(20), value(20, "y")}});
        // With the same key twice in one call the later entry wins, in memory and, as checked
        // below, after reopening.
        QCOMPARE(trOf(b->get(std::uint32_t(20))), QStringLiteral("y"));
        b->close();
        QCOMPARE(trOf(open()->get(std::uint32_t(20))), QStringLiteral("y"));
    }

    void compactsAtThreshold_data()
    {
        QTest::addColumn<int>("live");
        QTest::addColumn<int>("threshold"); // the superseding frame count that compacts
        // The count that compacts depends on the number of live entries: 61 is enough with 1 or
        // 100 of them, but with 500 it takes 76, and 75 frames, exactly 15 per cent, leave the
        // file alone.
        QTest::newRow("100 live") << 100 << 61;
        QTest::newRow("1 live") << 1 << 61;
        QTest::newRow("500 live") << 500 << 76;
    }
    void compactsAtThreshold()
    {
        QFETCH(int, live);
        QFETCH(int, threshold);
        auto b = open();
        std::vector<std::pair<box::BoxKey, BoxValue>> initial;
        for (int i = 0; i < live; ++i)
            initial.emplace_back(std::uint32_t(i), value(i, "v0"));
        // New keys supersede nothing, so the count starts at 0 and equals n in the loop below.
        b->putAll(std::move(initial));
        for (int n = 1; n < threshold; ++n) {
            b->put(std::uint32_t(n % live), value(n % live, "v" + QString::number(n)));
            QCOMPARE(b->supersededCount(), std::uint64_t(n));
        }
        const std::uint64_t sizeBefore = b->fileSize();
        b->put(std::uint32_t(threshold % live), value(threshold % live, "last"));
        // Compaction happens within that put(), so the count is back at 0 and the file smaller
        // when it returns.
        QCOMPARE(b->supersededCount(), std::uint64_t(0));
        QVERIFY(b->fileSize() < sizeBefore);
        QVERIFY(!QFile::exists(file(".veskc")));
        // the compacted file holds exactly the live frames, in their old order, unchanged
        const QList<ref::Frame> frames = ref::decode(readFile(file(".vesk")));
        QCOMPARE(frames.size(), live);
        // The entry written last stands last: with 500 live entries and threshold 76 that is key
        // 76, not key 499.
        QCOMPARE(frames.last().key, ref::intKey(quint32(threshold % live)));
        std::map<box::BoxKey, QString> expected;
        for (auto k : b->keys())
            expected[k] = trOf(b->get(k));
        b->put(std::uint32_t(0), value(0, "after")); // appends still work on the new file
        expected[std::uint32_t(0)] = "after";
        b->close();
        b = open();
        QCOMPARE(b->length(), std::size_t(live));
        for (const auto &[k, tr] : expected)
            QCOMPARE(trOf(b->get(k)), tr);
    }

    void clearEmptiesFile()
    {
        auto b = open();
        for (int i = 0; i < 5; ++i)
            b->add(value(i));
        QCOMPARE(b->clear(), std::size_t(5));
        QCOMPARE(readFile(file(".vesk")), QByteArray());
        // Clearing starts the numbering again; had the five entries merely been removed, the key
        // would be 5.
        QCOMPARE(b->add(value(9)), std::uint32_t(0));
        b->close();
        b = open();
        QCOMPARE(b->length(), std::size_t(1));
        QCOMPARE(b->nextAutoKey(), std::uint64_t(1));
    }

    void lockAndClose()
    {
        auto b = open();
        QVERIFY(QFile::exists(file(".lock")));
        // The lock holds within one process too, so a second opening throws while b is open.
        QVERIFY_THROWS_EXCEPTION(box::BoxLockedError, open());
        QVERIFY(
            QFile::exists(file(".lock"))); // the refused opening did not remove the holder's lock
        b->close();
        QVERIFY(!QFile::exists(file(".lock")));
        QVERIFY_THROWS_EXCEPTION(box::BoxError, b->put(std::uint32_t(1), value(1)));
        QVERIFY_THROWS_EXCEPTION(box::BoxError, b->values());
        open()->close();
        // a store hands out the box it holds open instead of failing on its own lock
        box::BoxStore store;
        store.init(home() + "/");
        store.registerAdapter(std::make_shared<SourehItemAdapter>());
        // Both names give the same box, and the check below finds its file under the lower-case
        // name.
        QVERIFY(store.openBox("B") == store.openBox("b"));
        QVERIFY(QFile::exists(file(".vesk")));
    }

    // A write that fails (here: the file size limit) leaves the entries, the counters and the
    // file as they were, and the box keeps working once writing is possible again.
    void failedAppendRestoresState()
    {
        auto b = open();
        b->put(std::uint32_t(1), value(1, "kept"));
        const QByteArray before = readFile(file(".vesk"));
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // The next frame carries 200 letters, so it cannot fit in 40 bytes. Bytes of it that do
        // reach the file have to be taken back.
        small.rlim_cur = rlim_t(before.size() + 40); // room for part of the next frame only
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        int failures = 0;
        try {
            // Replaces key 1 and adds key 2 in one call. Neither may take effect when the write
            // fails.
            b->putAll(
                {{std::uint32_t(1), value(1, QString(200, 'x'))}, {std::uint32_t(2), value(2)}});
        } catch (const box::BoxError &) {
            ++failures;
        }
        try {
            b->add(value(3, QString(200, 'y')));
        } catch (const box::BoxError &) {
            ++failures;
        }
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(failures, 2);
        QCOMPARE(b->length(), std::size_t(1));
        QCOMPARE(trOf(b->get(std::uint32_t(1))), QStringLiteral("kept"));
        // Still 2 after a failed add() that would have used this number.
        QCOMPARE(b->nextAutoKey(), std::uint64_t(2));
        QCOMPARE(b->supersededCount(), std::uint64_t(0));
        QCOMPARE(readFile(file(".vesk")), before);
        QCOMPARE(b->add(value(2, "after")), std::uint32_t(2));
        b->close();
        // Read from the file again, where leftover bytes of a failed frame would stand between the
        // two entries.
        b = open();
        QCOMPARE(b->length(), std::size_t(2));
        QCOMPARE(trOf(b->get(std::uint32_t(2))), QStringLiteral("after"));
    }
};

QTEST_GUILESS_MAIN(TestBoxStore)
#include "test_box_store.moc"
