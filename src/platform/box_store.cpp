#include "platform/box_store.h"

#include "common/logging.h"
#include <QDateTime>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <span>

namespace box {

namespace {
QString normalHome(const QString &home)
{
    // Either separator, and a trailing one, are accepted.
    return QDir::cleanPath(QDir::fromNativeSeparators(home));
}

QRegularExpression damagedCopyPattern(const QString &boxFileName)
{
    return QRegularExpression(QStringLiteral("^%1\\.damaged-\\d{8}T\\d{6}\\.\\d{3}Z(-\\d{2})?$")
                                  .arg(QRegularExpression::escape(boxFileName)));
}

// A copy that cannot be read is kept: what it holds is unknown.
bool mayBeDeleted(const QString &copy)
{
    QFile f(copy);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    return !holdsFrame(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                 std::size_t(bytes.size())));
}

// Keeps the copies beside a box within kDamagedCopiesBudget where that is possible: a copy
// that still holds a frame, and the newest one, are never deleted.
void rotateDamagedCopies(const QString &boxFile, const QString &newest)
{
    // Names sort by time; only files of exactly this naming are ever deleted.
    const QFileInfo info(boxFile);
    const QRegularExpression pattern = damagedCopyPattern(info.fileName());
    const QFileInfoList entries = info.dir().entryInfoList(
        {info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files, QDir::Name);
    QFileInfoList copies;
    std::uint64_t total = 0;
    for (const QFileInfo &entry : entries) {
        if (pattern.match(entry.fileName()).hasMatch()) {
            copies << entry;
            total += std::uint64_t(entry.size());
        }
    }
    for (const QFileInfo &copy : copies) {
        if (total <= kDamagedCopiesBudget)
            break;
        if (copy.absoluteFilePath() == QFileInfo(newest).absoluteFilePath()
            || !mayBeDeleted(copy.absoluteFilePath()))
            continue;
        try {
            removeFile(copy.absoluteFilePath());
            total -= std::uint64_t(copy.size());
        } catch (const BoxError &e) {
            qCWarning(lcStore).noquote() << QString::fromStdString(e.what());
        }
    }
}

// Writes the bytes about to be cut out of a box file to "<box file>.damaged-<UTC time>" beside
// it, never over an existing file, then rotates the copies. Returns the copy's path; throws
// BoxError when it cannot be written.
QString saveDamagedBytes(const QString &boxFile, std::span<const std::uint8_t> cut)
{
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    const QString base = boxFile + QStringLiteral(".damaged-") + stamp;
    QString saved;
    for (int n = 0; n < 100 && saved.isEmpty(); ++n) {
        const QString candidate =
            n == 0 ? base : base + QStringLiteral("-%1").arg(n, 2, 10, QLatin1Char('0'));
        if (createFileWith(candidate, cut))
            saved = candidate;
    }
    if (saved.isEmpty())
        throw BoxError("no free name for a copy of the damaged bytes beside "
                       + boxFile.toStdString());
    rotateDamagedCopies(boxFile, saved);
    return saved;
}
} // namespace

Box::Box(QString home, QString name, std::shared_ptr<const AdapterRegistry> registry)
    : m_home(std::move(home)), m_name(std::move(name)), m_registry(std::move(registry))
{
}

Box::~Box()
{
    close();
}

QString Box::path(const char *suffix) const
{
    return QDir(m_home).filePath(m_name + QLatin1String(suffix));
}

QString Box::filePath() const
{
    return path(".vesk");
}

std::shared_ptr<Box> Box::open(const QString &home, const QString &name,
                               std::shared_ptr<const AdapterRegistry> registry)
{
    const QString dir = normalHome(home);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        throw BoxError("cannot create the box folder " + dir.toStdString());
    std::shared_ptr<Box> b(new Box(dir, name.toLower(), std::move(registry)));

    // The lock comes first: the temporary file below may belong to a compaction that another
    // process holding this box is running right now.
    b->m_lock = BoxLock::acquire(b->path(".lock"));

    const QString main = b->path(".vesk");
    const QString temp = b->path(".veskc");
    if (fileExists(main)) {
        if (fileExists(temp))
            removeFile(temp);
    } else if (fileExists(temp)) {
        // A compaction wrote its whole file but was cut off before renaming it.
        replaceFile(temp, main);
    } else {
        BoxFile::open(main, true).close();
        syncDirectory(dir);
    }
    b->m_file = BoxFile::open(main, false);
    b->load();
    return b;
}

void Box::load()
{
    const std::vector<std::uint8_t> bytes = m_file.readAll();
    DecodeResult decoded = decodeFrames(bytes, *m_registry);
    m_end = bytes.size();
    if (!decoded.damaged.empty())
        repair(bytes, decoded);
    for (DecodedFrame &f : decoded.frames) {
        auto it = m_entries.find(f.key);
        if (f.removal) {
            if (it != m_entries.end()) {
                m_entries.erase(it);
                ++m_superseded;
            }
            continue;
        }
        if (it != m_entries.end())
            ++m_superseded;
        if (auto i = std::get_if<std::uint32_t>(&f.key))
            m_nextKey = std::max<std::uint64_t>(m_nextKey, std::uint64_t(*i) + 1);
        m_entries.insert_or_assign(std::move(f.key), Entry{std::move(f.value), f.offset, f.length});
    }
}

void Box::repair(std::span<const std::uint8_t> bytes, DecodeResult &decoded)
{
    // Nothing is cut before the cut bytes are safe beside the box: they may hold the user's
    // entries in a form a later version, or a person, can still read.
    std::vector<std::uint8_t> cut;
    for (const ByteRange &r : decoded.damaged)
        cut.insert(cut.end(), bytes.begin() + std::ptrdiff_t(r.offset),
                   bytes.begin() + std::ptrdiff_t(r.offset + r.length));
    const bool tailOnly = decoded.damaged.size() == 1
                          && decoded.damaged[0].offset + decoded.damaged[0].length == bytes.size();
    // One wording for the console line and the error: what is cut, and where.
    const std::size_t ranges = decoded.damaged.size();
    const QString what =
        tailOnly ? QStringLiteral("a damaged tail of %1 bytes at offset %2")
                       .arg(cut.size())
                       .arg(decoded.validLength)
                 : QStringLiteral("%1 damaged bytes in %2 %3, the first at offset %4")
                       .arg(cut.size())
                       .arg(ranges)
                       .arg(ranges == 1 ? QStringLiteral("range") : QStringLiteral("ranges"))
                       .arg(decoded.validLength);
    QString saved;
    try {
        saved = saveDamagedBytes(filePath(), cut);
    } catch (const BoxError &e) {
        throw BoxError("box \"" + m_name.toStdString() + "\" has " + what.toStdString()
                       + " that could not be saved before the repair, so the file is left as it "
                         "is: "
                       + e.what());
    }

    if (tailOnly) {
        m_file.truncate(decoded.validLength);
        m_file.sync();
        m_end = decoded.validLength;
    } else {
        // Frames after the damage move up; the file is replaced as a whole, as by a
        // compaction, so a crash leaves either the old file or the repaired one.
        std::vector<std::uint8_t> out;
        out.reserve(bytes.size() - cut.size());
        for (DecodedFrame &f : decoded.frames) {
            const std::uint64_t from = f.offset;
            f.offset = out.size();
            out.insert(out.end(), bytes.begin() + std::ptrdiff_t(from),
                       bytes.begin() + std::ptrdiff_t(from + f.length));
        }
        replaceContent(out);
        m_end = out.size();
    }
    m_repair = BoxRepair{cut.size(), ranges, saved};

    const QString line = tailOnly
                             ? QStringLiteral("box \"%1\": cut off %2; the cut bytes are "
                                              "saved in %3")
                             : QStringLiteral("box \"%1\": cut %2, and kept every whole "
                                              "frame around them; the cut bytes are saved in %3");
    qCWarning(lcStore).noquote() << line.arg(m_name, what, QDir::toNativeSeparators(saved));
}

void Box::replaceContent(std::span<const std::uint8_t> bytes)
{
    const QString temp = path(".veskc");
    try {
        BoxFile tf = BoxFile::open(temp, true, true);
        tf.writeAt(0, bytes);
        tf.sync();
        tf.close();
    } catch (...) {
        try {
            removeFile(temp);
        } catch (...) {
        }
        throw;
    }
    m_file.close();
    try {
        replaceFile(temp, filePath());
    } catch (...) {
        try {
            m_file = BoxFile::open(filePath(), false);
        } catch (...) {
            m_broken = true;
        }
        throw;
    }
    try {
        m_file = BoxFile::open(filePath(), false);
    } catch (...) {
        m_broken = true;
        throw;
    }
}

bool Box::containsKey(const BoxKey &key) const
{
    ensureReadable();
    return m_entries.contains(key);
}

const BoxValue *Box::get(const BoxKey &key) const
{
    ensureReadable();
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second.value;
}

std::vector<BoxKey> Box::keys() const
{
    ensureReadable();
    std::vector<BoxKey> out;
    out.reserve(m_entries.size());
    for (const auto &[key, entry] : m_entries)
        out.push_back(key);
    return out;
}

std::vector<BoxValue> Box::values() const
{
    ensureReadable();
    std::vector<BoxValue> out;
    out.reserve(m_entries.size());
    for (const auto &[key, entry] : m_entries)
        out.push_back(entry.value);
    return out;
}

void Box::ensureReadable() const
{
    if (!isOpen() && !m_broken)
        throw BoxError("box \"" + m_name.toStdString() + "\" is closed");
}

void Box::ensureWritable() const
{
    if (!isOpen()) {
        if (m_broken)
            throw BoxError("box \"" + m_name.toStdString()
                           + "\" lost its file after a failed compaction");
        throw BoxError("box \"" + m_name.toStdString() + "\" is closed");
    }
}

void Box::put(const BoxKey &key, BoxValue value)
{
    std::vector<Op> ops;
    ops.push_back({key, std::move(value)});
    append(std::move(ops));
}

void Box::putAll(std::vector<std::pair<BoxKey, BoxValue>> entries)
{
    std::vector<Op> ops;
    ops.reserve(entries.size());
    for (auto &[key, value] : entries)
        ops.push_back({std::move(key), std::move(value)});
    append(std::move(ops));
}

std::uint32_t Box::add(BoxValue value)
{
    ensureWritable();
    if (m_nextKey > std::numeric_limits<std::uint32_t>::max())
        throw BoxError("box \"" + m_name.toStdString() + "\" has no automatic key left");
    const auto key = std::uint32_t(m_nextKey);
    put(key, std::move(value));
    return key;
}

bool Box::remove(const BoxKey &key)
{
    ensureWritable();
    if (!m_entries.contains(key))
        return false;
    std::vector<Op> ops;
    ops.push_back({key, std::nullopt});
    append(std::move(ops));
    return true;
}

void Box::append(std::vector<Op> ops)
{
    ensureWritable();
    if (ops.empty())
        return;

    // Encode everything before touching the entries, so a value that cannot be written
    // changes nothing.
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> lengths;
    for (const Op &op : ops) {
        const auto frame = encodeFrame(op.key, op.value ? &*op.value : nullptr, *m_registry);
        lengths.push_back(std::uint32_t(frame.size()));
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }

    // The in-memory view changes at once; the saved old entries undo it if the write fails.
    std::vector<std::pair<BoxKey, std::optional<Entry>>> undo;
    const std::uint64_t oldSuperseded = m_superseded;
    const std::uint64_t oldNextKey = m_nextKey;
    std::uint64_t offset = m_end;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        Op &op = ops[i];
        auto it = m_entries.find(op.key);
        undo.emplace_back(op.key,
                          it == m_entries.end() ? std::nullopt : std::optional<Entry>(it->second));
        if (op.value) {
            if (it != m_entries.end())
                ++m_superseded;
            m_entries.insert_or_assign(op.key, Entry{std::move(*op.value), offset, lengths[i]});
            if (auto k = std::get_if<std::uint32_t>(&op.key))
                m_nextKey = std::max<std::uint64_t>(m_nextKey, std::uint64_t(*k) + 1);
        } else if (it != m_entries.end()) {
            m_entries.erase(it);
            ++m_superseded;
        }
        offset += lengths[i];
    }

    try {
        if (m_dirtyTail) {
            m_file.truncate(m_end);
            m_dirtyTail = false;
        }
        m_file.writeAt(m_end, bytes);
        m_file.sync();
    } catch (...) {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            if (it->second)
                m_entries.insert_or_assign(it->first, std::move(*it->second));
            else
                m_entries.erase(it->first);
        }
        m_superseded = oldSuperseded;
        m_nextKey = oldNextKey;
        // Part of the failed frames may be in the file; they must not outlive a shorter
        // frame written over them, so the tail is cut now or before the next write.
        try {
            m_file.truncate(m_end);
        } catch (...) {
            m_dirtyTail = true;
        }
        throw;
    }
    m_end = offset;
    maybeCompact();
}

std::size_t Box::clear()
{
    ensureWritable();
    m_file.truncate(0);
    // The file is empty now whether or not the sync below succeeds; memory must follow it,
    // or later appends would land past a hole that the next opening cuts off.
    const std::size_t removed = m_entries.size();
    m_entries.clear();
    m_end = 0;
    m_superseded = 0;
    m_nextKey = 0;
    m_dirtyTail = false;
    m_file.sync();
    return removed;
}

void Box::maybeCompact()
{
    // Integer form of "more than 15 % of the live entries": no rounding at the boundary.
    if (m_superseded <= 60 || m_superseded * 100 <= 15 * std::uint64_t(m_entries.size()))
        return;
    try {
        compact();
    } catch (const std::exception &e) {
        // The append that led here is on the disk already; only the clean-up failed.
        qCWarning(lcStore).noquote() << QStringLiteral("box \"%1\": compaction failed: %2")
                                            .arg(m_name, QString::fromStdString(e.what()));
    }
}

void Box::compact()
{
    ensureWritable();
    const std::vector<std::uint8_t> current = m_file.readAll();
    if (current.size() < m_end)
        throw BoxError("box file " + filePath().toStdString() + " is shorter than expected");

    std::vector<Entry *> live;
    live.reserve(m_entries.size());
    for (auto &[key, entry] : m_entries)
        live.push_back(&entry);
    std::sort(live.begin(), live.end(),
              [](const Entry *a, const Entry *b) { return a->offset < b->offset; });

    std::uint64_t total = 0;
    for (const Entry *e : live)
        total += e->length;
    std::vector<std::uint8_t> out;
    out.reserve(total);
    std::vector<std::uint64_t> newOffsets;
    newOffsets.reserve(live.size());
    for (const Entry *e : live) {
        newOffsets.push_back(out.size());
        out.insert(out.end(), current.begin() + std::ptrdiff_t(e->offset),
                   current.begin() + std::ptrdiff_t(e->offset + e->length));
    }

    replaceContent(out);
    for (std::size_t i = 0; i < live.size(); ++i)
        live[i]->offset = newOffsets[i];
    m_end = out.size();
    m_superseded = 0;
}

void Box::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_lock.release();
    m_broken = false;
    m_entries.clear();
}

void BoxStore::init(const QString &home)
{
    m_home = normalHome(home);
}

void BoxStore::registerAdapter(std::shared_ptr<const BoxTypeAdapter> adapter)
{
    m_registry->add(std::move(adapter));
}

std::shared_ptr<Box> BoxStore::openBox(const QString &name)
{
    if (!isInitialised())
        throw BoxError("the box store has no home folder yet");
    const QString key = name.toLower();
    if (auto held = m_open[key].lock(); held && held->isOpen())
        return held;
    auto b = Box::open(m_home, key, m_registry);
    m_open[key] = b;
    return b;
}

BoxStore &boxStore()
{
    static BoxStore store;
    return store;
}

} // namespace box
