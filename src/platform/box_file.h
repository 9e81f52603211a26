#pragma once

// The few file operations the box store needs, with their platform-specific parts kept here:
// positioned writes, truncation, syncing to the disk, atomic replacement and the exclusive
// lock of a lock file. Failures throw BoxError with the path and the system's reason.

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace box {

class BoxFile {
public:
    BoxFile() = default;
    ~BoxFile();
    BoxFile(const BoxFile &) = delete;
    BoxFile &operator=(const BoxFile &) = delete;
    BoxFile(BoxFile &&other) noexcept;
    BoxFile &operator=(BoxFile &&other) noexcept;

    // Opens for reading and writing; creates the file when `create` is set (else it must
    // exist); `truncate` empties it.
    static BoxFile open(const QString &path, bool create, bool truncate = false);

    bool isOpen() const;
    std::uint64_t size() const;
    std::vector<std::uint8_t> readAll() const;
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    void truncate(std::uint64_t size);
    // Data and the file size reach the disk before this returns.
    void sync();
    void close();
    const QString &path() const { return m_path; }

private:
#ifdef _WIN32
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    QString m_path;
};

// Holds an exclusive OS lock on a lock file; released by close() or by the process's end,
// however it ends.
class BoxLock {
public:
    BoxLock() = default;
    ~BoxLock();
    BoxLock(const BoxLock &) = delete;
    BoxLock &operator=(const BoxLock &) = delete;
    BoxLock(BoxLock &&other) noexcept;
    BoxLock &operator=(BoxLock &&other) noexcept;

    // Creates or truncates the file and locks it; throws BoxLockedError when another holder
    // has it.
    static BoxLock acquire(const QString &path);
    // Deletes the file, then releases the lock.
    void release();
    bool isHeld() const;

private:
#ifdef _WIN32
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    QString m_path;
};

bool fileExists(const QString &path);
void removeFile(const QString &path);
// Atomically puts `from` in place of `to`, replacing it, and makes the change durable.
void replaceFile(const QString &from, const QString &to);
// Makes the creation, renaming or removal of entries in a directory durable.
void syncDirectory(const QString &dir);
// Creates `path` holding `bytes` and makes it durable. Returns false, touching nothing, when
// something already exists there; on any other failure throws and leaves no file behind.
bool createFileWith(const QString &path, std::span<const std::uint8_t> bytes);

} // namespace box
