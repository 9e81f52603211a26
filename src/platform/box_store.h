#pragma once

// The key-value box store: each box is one append-only file of frames (box_format.h) in the
// store's home folder, `<name>.vesk`, with `<name>.veskc` while a compaction runs and
// `<name>.lock` while the box is open. Every write is synced before it returns, so what a
// call reported as done survives a crash of the process or the machine.
//
// Not thread-safe: the program uses its boxes from the GUI thread only.

#include "platform/box_file.h"
#include "platform/box_format.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace box {

// Copies of cut bytes beside a box are deleted, oldest first, while all of them together take
// more than this; only those in which nothing can be recovered.
inline constexpr std::uint64_t kDamagedCopiesBudget = 1 << 20;

// What the opening of a box cut out of its file.
struct BoxRepair {
    std::uint64_t cutBytes = 0;
    std::size_t places = 0; // separate damaged ranges
    QString savedCopy;      // where the cut bytes are kept
};

class Box {
public:
    ~Box();
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;

    // Opens (and, if needed, repairs) the box `name` in `home`. Damage anywhere in the file
    // costs only the bytes that belong to no whole valid frame: every frame after it is kept,
    // in its order. The cut bytes are copied to `<name>.vesk.damaged-<UTC time>` beside the
    // box first; such copies are deleted, oldest first, only while together they take more
    // than 1 MiB, and never one that still holds a frame. Throws BoxLockedError when another
    // process has it open, BoxError when a frame of the sound part cannot be understood or the
    // cut bytes cannot be copied (the file is then left as it was).
    static std::shared_ptr<Box> open(const QString &home, const QString &name,
                                     std::shared_ptr<const AdapterRegistry> registry);

    const QString &name() const { return m_name; }
    // Set when this opening repaired the file.
    const std::optional<BoxRepair> &repairAtOpening() const { return m_repair; }
    bool isOpen() const { return m_file.isOpen(); }

    // Reads, answered from memory. Key order: integers ascending, then texts. A closed box
    // throws BoxError.
    std::size_t length() const { return m_entries.size(); }
    bool containsKey(const BoxKey &key) const;
    const BoxValue *get(const BoxKey &key) const;
    std::vector<BoxKey> keys() const;
    std::vector<BoxValue> values() const;

    // Writes. Each returns only once its frames are on the disk; if writing fails, the box
    // is as it was before the call and the error is thrown.
    void put(const BoxKey &key, BoxValue value);
    void putAll(std::vector<std::pair<BoxKey, BoxValue>> entries); // one write, in order
    std::uint32_t add(BoxValue value);                             // under nextAutoKey()
    bool remove(const BoxKey &key);                                // false: was not live
    std::size_t clear();                                           // entries removed
    void close();

    // Rewrites the file with the live frames only. Runs on its own after an append when
    // superseded frames are more than 60 and more than 15 % of the live entries.
    void compact();

    std::uint64_t supersededCount() const { return m_superseded; }
    std::uint64_t nextAutoKey() const { return m_nextKey; }
    std::uint64_t fileSize() const { return m_end; }
    QString filePath() const;

private:
    struct Entry {
        BoxValue value;
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Op {
        BoxKey key;
        std::optional<BoxValue> value; // none: removal
    };

    Box(QString home, QString name, std::shared_ptr<const AdapterRegistry> registry);
    void load();
    void repair(std::span<const std::uint8_t> bytes, DecodeResult &decoded);
    // Puts `bytes` in place of the box file through the temporary file and a rename.
    void replaceContent(std::span<const std::uint8_t> bytes);
    void append(std::vector<Op> ops);
    void ensureReadable() const;
    void ensureWritable() const;
    void maybeCompact();
    QString path(const char *suffix) const;

    QString m_home;
    QString m_name;
    std::shared_ptr<const AdapterRegistry> m_registry;
    BoxLock m_lock;
    BoxFile m_file;
    std::map<BoxKey, Entry> m_entries;
    std::uint64_t m_end = 0;
    std::uint64_t m_superseded = 0;
    std::uint64_t m_nextKey = 0;
    bool m_broken = false;    // a failed compaction lost the file handle
    bool m_dirtyTail = false; // a failed append left bytes past m_end that are not cut yet
    std::optional<BoxRepair> m_repair;
};

// The store: its home folder, the registered record types and the boxes it opened.
class BoxStore {
public:
    void init(const QString &home);
    bool isInitialised() const { return !m_home.isEmpty(); }
    const QString &home() const { return m_home; }
    void registerAdapter(std::shared_ptr<const BoxTypeAdapter> adapter);
    // Box names are used in lower case. A box this store already holds open is returned as is.
    std::shared_ptr<Box> openBox(const QString &name);
    std::shared_ptr<const AdapterRegistry> registry() const { return m_registry; }

private:
    QString m_home;
    std::shared_ptr<AdapterRegistry> m_registry = std::make_shared<AdapterRegistry>();
    std::map<QString, std::weak_ptr<Box>> m_open;
};

// The process-wide store the saved-ayah managers use.
BoxStore &boxStore();

} // namespace box
