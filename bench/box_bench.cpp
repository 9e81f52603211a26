// Box store figures, each against the plain file work it cannot avoid:
//  - opening a box of 10,000 recents vs reading the file, checking its CRC-32 and making the
//    same records from the same field bytes;
//  - one addToRecent, sync included, vs writing and syncing the same bytes;
//  - compacting 10,000 live entries vs copying the file (read, write, sync);
//  - the file size after 10,000 recents vs the bare bytes of the records' fields.

#include "bench_support.h"
#include "platform/allocator.h"

#include "data/bookmark_manager.h"
#include "data/model/soureh_item_adapter.h"
#include "data/recent_aye_manager.h"
#include "platform/app_support.h"
#include "platform/box_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEntries = 10000;

// Sizes near an average ayah: Arabic with its marks, the translation, the search text.
SourehItemPtr sampleAyah(int i)
{
    auto a = std::make_shared<SourehItem>();
    a->id = i % 6236 + 1;
    a->arabic = QString(QStringLiteral(u"وَالْعَصْرِ إِنَّ الْإِنسَانَ لَفِي خُسْرٍ ")).repeated(3);
    a->chapter = 103;
    a->verse = i % 3 + 1;
    a->juz = 30;
    a->hizb = 60;
    a->page = 601;
    a->tr = QString(QStringLiteral(u"سوگند به عصر، که واقعاً انسان دستخوش زیان است، ")).repeated(3);
    a->talighe = QString();
    a->search = QStringLiteral(u"والعصر ان الانسان لفي خسر");
    a->time = savedAyeTimeStamp();
    return a;
}

qint64 fieldBytes(const SourehItem &a)
{
    return 6 * 8 + a.arabic.toUtf8().size() + a.tr.toUtf8().size() + a.talighe.toUtf8().size()
           + a.search.toUtf8().size() + a.time.value_or(QString()).toUtf8().size();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

void writeSync(const QString &path, const QByteArray &bytes, bool append)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()
        || ::fdatasync(fd) != 0)
        qFatal("cannot write %s", qPrintable(path));
    ::close(fd);
}

// Every entry's fields, their texts as UTF-8 laid end to end: what any reader of the file must
// turn back into records, spared the finding of it.
struct BareRecords {
    struct Entry {
        std::array<qint64, 6> numbers;                        // id, chapter, verse, juz, hizb, page
        std::array<std::pair<qsizetype, qsizetype>, 5> texts; // arabic, tr, talighe, search, time
    };
    QByteArray utf8;
    std::vector<Entry> entries;

    void add(const SourehItem &a)
    {
        Entry e{{a.id, a.chapter, a.verse, a.juz, a.hizb, a.page}, {}};
        const QString texts[] = {a.arabic, a.tr, a.talighe, a.search, a.time.value_or(QString())};
        for (std::size_t k = 0; k < e.texts.size(); ++k) {
            const QByteArray bytes = texts[k].toUtf8();
            e.texts[k] = {utf8.size(), bytes.size()};
            utf8 += bytes;
        }
        entries.push_back(e);
    }

    std::vector<SourehItemPtr> decode() const
    {
        std::vector<SourehItemPtr> items;
        items.reserve(entries.size());
        for (const Entry &e : entries) {
            const auto text = [&](std::size_t k) {
                return QString::fromUtf8(utf8.constData() + e.texts[k].first, e.texts[k].second);
            };
            auto a = std::make_shared<SourehItem>();
            a->id = e.numbers[0];
            a->chapter = e.numbers[1];
            a->verse = e.numbers[2];
            a->juz = e.numbers[3];
            a->hizb = e.numbers[4];
            a->page = e.numbers[5];
            a->arabic = text(0);
            a->tr = text(1);
            a->talighe = text(2);
            a->search = text(3);
            a->time = text(4);
            items.push_back(std::move(a));
        }
        return items;
    }
};

std::shared_ptr<box::AdapterRegistry> registry()
{
    auto r = std::make_shared<box::AdapterRegistry>();
    r->add(std::make_shared<SourehItemAdapter>());
    return r;
}

std::vector<std::pair<box::BoxKey, box::BoxValue>> recents(int n, qint64 *bareBytes = nullptr,
                                                           BareRecords *bare = nullptr)
{
    std::vector<std::pair<box::BoxKey, box::BoxValue>> out;
    for (int i = 0; i < n; ++i) {
        auto a = sampleAyah(i);
        if (bareBytes)
            *bareBytes += fieldBytes(*a);
        if (bare)
            bare->add(*a);
        out.emplace_back(std::uint32_t(i), SourehItemAdapter::toValue(a));
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    allocator::tune(); // as the program does at start-up
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString home = tmp.path();

    // 10,000 recents, written as the store writes them (one frame each, keys 0..9999).
    qint64 bare = 0;
    BareRecords records;
    {
        auto b = box::Box::open(home, "recent_aye", registry());
        b->putAll(recents(kEntries, &bare, &records));
    }
    const QString recentFile = QDir(home).filePath("recent_aye.vesk");
    const qint64 size = QFileInfo(recentFile).size();
    bench::figure("box: file size after 10,000 recents (vs bare field bytes)", size / 1024.0,
                  bare / 1024.0, "KiB");

    {
        auto reg = registry();
        std::size_t seen = 0;
        const double ours = bench::medianMs(11, [&] {
            auto b = box::Box::open(home, "recent_aye", reg);
            seen += b->length();
        });
        const double floor = bench::medianMs(11, [&] { seen += readAll(recentFile).size(); });
        const double decodeFloor = bench::medianMs(11, [&] {
            const QByteArray bytes = readAll(recentFile);
            seen +=
                box::crc32Of(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                       std::size_t(bytes.size())));
            seen += records.decode().size();
        });
        if (seen == 0)
            qFatal("nothing read");
        bench::figure("box: open 10,000 recents (vs read + CRC-32 + the same records made)", ours,
                      decodeFloor, "ms");
        // What checking every frame's checksum costs by itself, for reading the figure above.
        const QByteArray bytes = readAll(recentFile);
        const double crcOnly = bench::medianMs(11, [&] {
            seen +=
                box::crc32Of(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                       std::size_t(bytes.size())));
        });
        bench::figure("box: CRC-32 of that file alone (vs reading the file)", crcOnly, floor, "ms");
    }

    {
        appsupport::overrideDirectory(home);
        QCoro::Task<> b = BookmarkManager::init();
        QCoro::Task<> r = RecentAyeManager::init();
        Q_UNUSED(b);
        Q_UNUSED(r);
        RecentAyeManager &m = recentAyeManager();
        const QString floorFile = QDir(home).filePath("floor.bin");
        auto item = sampleAyah(7);
        item->time = savedAyeTimeStamp();
        const box::BoxValue value = SourehItemAdapter::toValue(item);
        const auto frame = box::encodeFrame(std::uint32_t(kEntries), &value, *registry());
        const QByteArray frameBytes(reinterpret_cast<const char *>(frame.data()),
                                    qsizetype(frame.size()));
        writeSync(floorFile, readAll(recentFile), false); // same starting size
        std::vector<double> ours, floor;
        for (int i = 0; i < 41; ++i) { // interleaved, so both see the same disk
            ours.push_back(bench::medianMs(1, [&] { (void)m.addToRecent(item); }));
            floor.push_back(bench::medianMs(1, [&] { writeSync(floorFile, frameBytes, true); }));
        }
        bench::figure("box: one addToRecent incl. sync (vs write+sync of its bytes)",
                      bench::median(ours), bench::median(floor), "ms");
        (void)m.closeBox();
        (void)bookmarkManager().closeBox();
    }

    {
        auto b = box::Box::open(home, "compact_me", registry());
        b->putAll(recents(kEntries));
        // superseded frames so the first compaction has something to drop
        b->putAll(recents(1400));
        const QString file = b->filePath();
        const QString copy = QDir(home).filePath("copy.bin");
        std::vector<double> ours, floor;
        for (int i = 0; i < 7; ++i) {
            ours.push_back(bench::medianMs(1, [&] { b->compact(); }));
            floor.push_back(bench::medianMs(1, [&] { writeSync(copy, readAll(file), false); }));
        }
        if (b->length() != std::size_t(kEntries))
            qFatal("compaction lost entries");
        bench::figure("box: compact 10,000 live entries (vs copying the file)", bench::median(ours),
                      bench::median(floor), "ms");
    }
    return 0;
}
