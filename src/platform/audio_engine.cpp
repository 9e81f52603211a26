/*
 * Finds out, off the calling thread, whether libmpv loads and can create an engine. prepare()
 * forks a child that blocks on one socket; start() sends it the go byte and has a worker thread
 * collect the answer from a second socket. Without a child, the worker runs the check in this
 * process. Both ways end in reported(), which prints a failure. The helper record is shared
 * without a lock, so prepare() and start() must not run at the same time.
 */
#include "platform/audio_engine.h"

#include "platform/mpv_library.h"

#include <QtConcurrent>

#include <clocale>
#include <cstdio>
#include <string>
#include <utility>

#ifndef _WIN32
#include <cerrno>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace audioengine {

namespace {
CheckResult checkHere()
{
    // The helper was forked earlier and does not see the parent's later locale changes, so the
    // check sets the locale itself.
    std::setlocale(LC_NUMERIC, "C");
    // The outcome starts as Works, and only a LibraryError changes it.
    CheckResult result;
    try {
        mpvlib::probe([] {
            mpv_handle *engine = mpv_create();
            if (!engine)
                throw mpvlib::LibraryError(mpvlib::LibraryError::Kind::NoEngine,
                                           "libmpv could not create an engine");
            mpv_terminate_destroy(engine);
        });
    } catch (const mpvlib::LibraryError &e) {
        using Kind = mpvlib::LibraryError::Kind;
        result.outcome = e.kind == Kind::NotLoaded   ? CheckResult::Outcome::NotLoaded
                         : e.kind == Kind::NotLibmpv ? CheckResult::Outcome::NotLibmpv
                                                     : CheckResult::Outcome::NoEngine;
        result.detail = QString::fromUtf8(e.what());
    }
    return result;
}

CheckResult reported(CheckResult result)
{
    if (result.works())
        return result;
    // The upper 16 bits of the version number hold the major part: 2.1 is 0x20001 and prints as
    // 2.x.
    std::fprintf(stderr,
                 "audio engine: %s.\n"
                 "  client API version wanted: %lu.x (%s)\n"
                 "  Check that the installed libmpv works (for example by playing a file "
                 "with mpv).\n",
                 qPrintable(result.detail),
                 static_cast<unsigned long>(MPV_CLIENT_API_VERSION >> 16), mpvlib::libraryName());
    return result;
}

#ifndef _WIN32
// The helper process: it reads one byte from `go` (end of file: the program ended first),
// checks, writes the outcome's number and the detail to `answer` and ends.
struct Helper {
    pid_t pid = -1;
    int go = -1;
    int answer = -1;
};
Helper helper;

// Sockets rather than pipes: a write to a peer that has gone must fail, not raise SIGPIPE.
bool writeAll(int fd, const char *data, size_t size)
{
    // One send may take only part of the data, so the loop goes on from where it stopped; an
    // interrupted call is repeated.
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

[[noreturn]] void runHelper(int go, int answer)
{
    char byte = 0;
    ssize_t n;
    while ((n = ::read(go, &byte, 1)) < 0 && errno == EINTR) { }
    if (n == 1) {
        const CheckResult result = checkHere();
        // The enum's number, a newline, then the detail: NotLoaded with detail "x" travels as
        // "1\nx". Success sends "0\n", so a message without a newline means that the check never
        // finished.
        const std::string message =
            std::to_string(int(result.outcome)) + "\n" + result.detail.toStdString();
        writeAll(answer, message.data(), message.size());
    }
    // Nothing of the parent's (buffers, handlers, destructors) runs here.
    ::_exit(0);
}

CheckResult askHelper(Helper h)
{
    std::string message;
    char buffer[512];
    // Reads until end of file, which comes when the helper exits. waitpid then collects its
    // status, so that no zombie stays behind.
    for (;;) {
        const ssize_t n = ::read(h.answer, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        message.append(buffer, size_t(n));
    }
    ::close(h.answer);
    int status = 0;
    while (::waitpid(h.pid, &status, 0) < 0 && errno == EINTR) { }
    CheckResult result;
    const size_t newline = message.find('\n');
    if (newline == std::string::npos) {
        result.outcome = CheckResult::Outcome::NotLoaded;
        result.detail = WIFSIGNALED(status)
                            ? QStringLiteral("the check of %1 died of signal %2")
                                  .arg(QLatin1String(mpvlib::libraryName()))
                                  .arg(WTERMSIG(status))
                            : QStringLiteral("the check of %1 ended without an answer")
                                  .arg(QLatin1String(mpvlib::libraryName()));
        return result;
    }
    result.outcome = CheckResult::Outcome(std::stoi(message.substr(0, newline)));
    // Only the first newline separates, so the detail may contain more of them.
    result.detail = QString::fromStdString(message.substr(newline + 1));
    return result;
}
#endif
} // namespace

void prepare()
{
#ifndef _WIN32
    // A helper that is already waiting is kept.
    if (helper.pid > 0)
        return;
    int go[2];
    int answer[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, go) != 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, answer) != 0) {
        ::close(go[0]);
        ::close(go[1]);
        return;
    }
    const pid_t pid = ::fork();
    // Each side closes the ends it does not use. If the child kept go[1], it would never see end
    // of file when the parent dies; if the parent kept answer[1], askHelper() would never stop
    // reading.
    if (pid == 0) {
        ::close(go[1]);
        ::close(answer[0]);
        runHelper(go[0], answer[1]);
    }
    ::close(go[0]);
    ::close(answer[1]);
    if (pid < 0) {
        ::close(go[1]);
        ::close(answer[0]);
        return;
    }
    helper = Helper{pid, go[1], answer[0]};
#endif
}

void useCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

QFuture<CheckResult> start()
{
#ifndef _WIN32
    if (helper.pid > 0) {
        // Taking the helper out of the shared record makes it serve one check; a later start()
        // finds no pid and checks in this process.
        const Helper h = std::exchange(helper, Helper{});
        const char go = 1;
        writeAll(h.go, &go, 1);
        ::close(h.go);
        return QtConcurrent::run([h] { return reported(askHelper(h)); });
    }
#endif
    return QtConcurrent::run([] { return reported(checkHere()); });
}

void initialize()
{
    useCNumericLocale();
    const CheckResult result = start().result();
    if (!result.works())
        throw AudioEngineError(result.detail.toStdString());
}

const char *libraryName()
{
    return mpvlib::libraryName();
}

} // namespace audioengine
