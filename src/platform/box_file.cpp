/*
 * Wraps the native file calls of Windows and POSIX in two owning types and a few free functions,
 * with one implementation for each platform chosen at compile time. A BoxFile or BoxLock owns one
 * native handle; the "none" value marks it as closed, and moving hands the handle over so that one
 * object closes it. Reads and writes carry their own position and loop until all bytes are
 * through. A failed system call ends in fail(), which reads the system's last error, so cleanup
 * between the failure and fail() must save and restore that error.
 */
#include "platform/box_file.h"

#include "platform/box_format.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace box {

namespace {
#ifdef _WIN32
using Native = void *;
constexpr Native kNone = nullptr;

[[noreturn]] void fail(const char *what, const QString &path)
{
    // Read before anything else, because building the message may call into the system and replace
    // the error.
    const DWORD err = GetLastError();
    throw BoxError(std::string(what) + " " + path.toStdString() + ": system error "
                       + std::to_string(err),
                   FileFault{path, int(err)});
}

std::wstring wide(const QString &path)
{
    // Qt paths use forward slashes; the replacement runs on a copy, so the caller's path keeps its
    // form for messages.
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
}

HANDLE openNative(const QString &path, DWORD disposition)
{
    // Sharing everything lets a second process open the lock file and then be refused by the lock
    // itself. Delete sharing is also what lets BoxLock::release() delete the file while its own
    // handle is still open.
    return CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void closeNative(Native &h)
{
    if (h) {
        CloseHandle(HANDLE(h));
        h = nullptr;
    }
}
#else
using Native = int;
constexpr Native kNone = -1;

[[noreturn]] void fail(const char *what, const QString &path)
{
    const int err = errno;
    throw BoxError(std::string(what) + " " + path.toStdString() + ": " + std::strerror(err),
                   FileFault{path, err});
}

void closeNative(Native &fd)
{
    // Resetting the caller's variable makes a second close harmless, as when the destructor runs
    // after close(). Descriptor 0 is valid, hence the test for >= 0.
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}
#endif
} // namespace

BoxFile::~BoxFile()
{
    close();
}

// The members start at their defaults, so the assignment finds nothing to close and simply takes
// over the other's handle.
BoxFile::BoxFile(BoxFile &&other) noexcept
{
    *this = std::move(other);
}

BoxFile &BoxFile::operator=(BoxFile &&other) noexcept
{
    // Without this test a self-move would close the very handle it is about to keep.
    if (this != &other) {
        close();
#ifdef _WIN32
        m_handle = std::exchange(other.m_handle, kNone);
#else
        m_fd = std::exchange(other.m_fd, kNone);
#endif
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool BoxFile::isOpen() const
{
#ifdef _WIN32
    return m_handle != kNone;
#else
    return m_fd != kNone;
#endif
}

// Closing does not sync. A caller that needs its writes on the disk calls sync() first.
void BoxFile::close()
{
#ifdef _WIN32
    closeNative(m_handle);
#else
    closeNative(m_fd);
#endif
}

#ifdef _WIN32

BoxFile BoxFile::open(const QString &path, bool create, bool truncate)
{
    // With `create` a missing file is made, without it a missing file is an error, whether or not
    // `truncate` is set.
    const DWORD disposition = truncate ? (create ? CREATE_ALWAYS : TRUNCATE_EXISTING)
                                       : (create ? OPEN_ALWAYS : OPEN_EXISTING);
    HANDLE h = openNative(path, disposition);
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, not null. It must be caught here,
    // since isOpen() would take that value for an open file.
    if (h == INVALID_HANDLE_VALUE)
        fail("cannot open", path);
    BoxFile f;
    f.m_handle = h;
    f.m_path = path;
    return f;
}

std::uint64_t BoxFile::size() const
{
    LARGE_INTEGER n;
    if (!GetFileSizeEx(HANDLE(m_handle), &n))
        fail("cannot get the size of", m_path);
    return std::uint64_t(n.QuadPart);
}

std::vector<std::uint8_t> BoxFile::readAll() const
{
    std::vector<std::uint8_t> bytes(size());
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The position travels in OVERLAPPED as two 32-bit halves, so no seek is needed. At 5 GiB
        // (0x140000000) Offset is 0x40000000 and OffsetHigh is 1.
        OVERLAPPED at{};
        at.Offset = DWORD(done);
        at.OffsetHigh = DWORD(std::uint64_t(done) >> 32);
        DWORD got = 0;
        // The call takes a 32-bit count, so larger buffers go through in pieces of at most 1 GiB.
        const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!ReadFile(HANDLE(m_handle), bytes.data() + done, want, &got, &at))
            fail("cannot read", m_path);
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

void BoxFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED at{};
        const std::uint64_t pos = offset + done;
        at.Offset = DWORD(pos);
        at.OffsetHigh = DWORD(pos >> 32);
        DWORD put = 0;
        const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(HANDLE(m_handle), bytes.data() + done, want, &put, &at))
            fail("cannot write", m_path);
        done += put;
    }
}

void BoxFile::truncate(std::uint64_t size)
{
    FILE_END_OF_FILE_INFO info{};
    // Sets the end of the file without moving a file pointer; a size beyond the present end makes
    // the file longer.
    info.EndOfFile.QuadPart = LONGLONG(size);
    if (!SetFileInformationByHandle(HANDLE(m_handle), FileEndOfFileInfo, &info, sizeof info))
        fail("cannot truncate", m_path);
}

void BoxFile::sync()
{
    if (!FlushFileBuffers(HANDLE(m_handle)))
        fail("cannot sync", m_path);
}

BoxLock::~BoxLock()
{
    release();
}

BoxLock BoxLock::acquire(const QString &path)
{
    HANDLE h = openNative(path, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE)
        fail("cannot create the lock file", path);
    OVERLAPPED at{};
    // Locks the first byte only, which is allowed although the file is empty. Every holder must
    // lock the same range, and release() must unlock exactly this one.
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD err = GetLastError();
        CloseHandle(h);
        if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING)
            throw BoxLockedError("the box is already open in another process (lock file "
                                     + path.toStdString() + ")",
                                 FileFault{path, int(err)});
        // CloseHandle may have changed the last error, and fail() reports whatever is set now.
        SetLastError(err);
        fail("cannot lock", path);
    }
    BoxLock lock;
    lock.m_handle = h;
    lock.m_path = path;
    return lock;
}

void BoxLock::release()
{
    if (m_handle) {
        // Deleting comes before unlocking: the other way round, a new holder could lock the file
        // in between and have it deleted from under it.
        DeleteFileW(wide(m_path).c_str());
        OVERLAPPED at{};
        UnlockFileEx(HANDLE(m_handle), 0, 1, 0, &at);
        closeNative(m_handle);
    }
}

bool BoxLock::isHeld() const
{
    return m_handle != nullptr;
}

void removeFile(const QString &path)
{
    if (!DeleteFileW(wide(path).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        fail("cannot delete", path);
}

void replaceFile(const QString &from, const QString &to)
{
    if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail("cannot rename onto", to);
}

void syncDirectory(const QString &)
{
    // MOVEFILE_WRITE_THROUGH and NTFS journaling already make renames and creations durable.
}

bool createFileWith(const QString &path, std::span<const std::uint8_t> bytes)
{
    // CREATE_NEW makes the existence check and the creation one step, so two creators cannot both
    // succeed. A share mode of 0 keeps others from opening the file while it is half written.
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS)
            return false;
        fail("cannot create", path);
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD put = 0;
        const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        // A write that succeeds with no progress counts as a failure, or the loop would never end.
        ok = WriteFile(h, bytes.data() + done, want, &put, nullptr) && put > 0;
        done += put;
    }
    ok = ok && FlushFileBuffers(h);
    const DWORD err = GetLastError();
    CloseHandle(h);
    if (!ok) {
        // The handle was opened without delete sharing, so the file can be deleted only after
        // CloseHandle.
        DeleteFileW(wide(path).c_str());
        SetLastError(err);
        fail("cannot write", path);
    }
    return true;
}

#else // POSIX

BoxFile BoxFile::open(const QString &path, bool create, bool truncate)
{
    int flags = O_RDWR | O_CLOEXEC;
    if (create)
        flags |= O_CREAT;
    if (truncate)
        flags |= O_TRUNC;
    // The mode matters only when the file is created, and the process's umask still narrows it.
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
    if (fd < 0)
        fail("cannot open", path);
    BoxFile f;
    f.m_fd = fd;
    f.m_path = path;
    return f;
}

std::uint64_t BoxFile::size() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        fail("cannot get the size of", m_path);
    return std::uint64_t(st.st_size);
}

std::vector<std::uint8_t> BoxFile::readAll() const
{
    std::vector<std::uint8_t> bytes(size());
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pread leaves the descriptor's own offset alone. It may return less than asked, so the
        // loop goes on from `done`; a signal that interrupts it just repeats the same read.
        const ssize_t got = ::pread(m_fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot read", m_path);
        }
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    // If the file shrank after size() was taken, the read ends early and the unfilled tail is cut
    // off here.
    bytes.resize(done);
    return bytes;
}

void BoxFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, off_t(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write", m_path);
        }
        done += std::size_t(put);
    }
}

void BoxFile::truncate(std::uint64_t size)
{
    while (::ftruncate(m_fd, off_t(size)) != 0) {
        if (errno != EINTR)
            fail("cannot truncate", m_path);
    }
}

void BoxFile::sync()
{
    // fdatasync also writes the file size when it changed, which is all an append needs.
    while (::fdatasync(m_fd) != 0) {
        if (errno != EINTR)
            fail("cannot sync", m_path);
    }
}

BoxLock::~BoxLock()
{
    release();
}

BoxLock BoxLock::acquire(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    for (;;) {
        // O_CLOEXEC matters for the lock: a program started from this process would otherwise
        // inherit the open file and keep it locked after release().
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            fail("cannot create the lock file", path);
        // flock, not fcntl: its lock belongs to this open file, so a second opening inside the
        // same process is refused as well.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved because close() may change errno; it is put back below for fail().
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                throw BoxLockedError("the box is already open in another process (lock file "
                                         + path.toStdString() + ")",
                                     FileFault{path, err});
            errno = err;
            fail("cannot lock", path);
        }
        // The previous holder deletes the file when it closes; if that happened between our
        // open and our lock, we hold a lock on a file nobody else can see. Try again.
        struct stat held, named;
        // Say A holds inode 7 and B has it open. A unlinks and closes, B locks 7, and C creates
        // inode 8 under the same name and locks that. Comparing device and inode makes B let go of
        // 7 and start over. A failing stat means the name is gone, with the same outcome.
        if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            BoxLock lock;
            lock.m_fd = fd;
            lock.m_path = path;
            return lock;
        }
        ::close(fd);
    }
}

void BoxLock::release()
{
    // Unlinking while the lock is held ensures that the file removed is our own and not one a
    // later holder has just locked.
    if (m_fd >= 0) {
        ::unlink(QFile::encodeName(m_path).constData());
        closeNative(m_fd);
    }
}

bool BoxLock::isHeld() const
{
    return m_fd >= 0;
}

void removeFile(const QString &path)
{
    // A file that is already gone counts as removed, so callers need not check first.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        fail("cannot delete", path);
}

void replaceFile(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        fail("cannot rename onto", to);
    // This makes the new name durable, not the contents. The caller syncs `from` before the
    // rename, or a crash may leave the name on incomplete data.
    syncDirectory(QFileInfo(to).absolutePath());
}

void syncDirectory(const QString &dir)
{
    // A directory is opened read-only, which is enough for fsync; O_DIRECTORY rejects a path that
    // is something else.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open the folder", dir);
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0) {
        errno = err;
        fail("cannot sync the folder", dir);
    }
}

bool createFileWith(const QString &path, std::span<const std::uint8_t> bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        fail("cannot create", path);
    }
    std::size_t done = 0;
    int err = 0;
    while (err == 0 && done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write leaves both `err` and `done` as they were, so the loop tries the
        // same bytes again.
        if (put < 0 && errno != EINTR)
            err = errno;
        else if (put > 0)
            done += std::size_t(put);
    }
    while (err == 0 && ::fsync(fd) != 0) {
        if (errno != EINTR)
            err = errno;
    }
    ::close(fd);
    if (err != 0) {
        ::unlink(native.constData());
        errno = err;
        fail("cannot write", path);
    }
    // The file's data is on the disk by now, but its name lives in the folder, which needs its own
    // sync. If that fails the file is removed, so an exception always means that creation did not
    // take place.
    try {
        syncDirectory(QFileInfo(path).absolutePath());
    } catch (...) {
        ::unlink(native.constData());
        throw;
    }
    return true;
}

#endif

BoxLock::BoxLock(BoxLock &&other) noexcept
{
    *this = std::move(other);
}

BoxLock &BoxLock::operator=(BoxLock &&other) noexcept
{
    if (this != &other) {
        // Assigning over a held lock gives that lock up first, deleting its file.
        release();
#ifdef _WIN32
        m_handle = std::exchange(other.m_handle, kNone);
#else
        // The source must end up without a handle, or its destructor would delete the lock file
        // now owned here.
        m_fd = std::exchange(other.m_fd, kNone);
#endif
        // Moved together with the handle because release() deletes the file by this path.
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool fileExists(const QString &path)
{
    // Follows symbolic links, so a link to a missing target counts as absent. The answer may be
    // outdated at once; createFileWith() is the way to create a file only if none exists.
    return QFileInfo::exists(path);
}

} // namespace box
