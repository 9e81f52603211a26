#include "startup_probe.h"

#ifdef NORAVEL_BENCH_HOOKS
#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {
long peakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}
} // namespace

bool StartupProbe::enabled() const
{
    return true;
}

void StartupProbe::mark(const QString &name)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::printf("PROBE %s %lld %ld\n", qPrintable(name), static_cast<long long>(ns), peakRssKiB());
#if defined(__GLIBC__)
    // The allocator's share: what the program holds, and what it keeps free for reuse.
    const struct mallinfo2 heap = mallinfo2();
    std::printf("HEAP %s %zu %zu %zu\n", qPrintable(name), (heap.uordblks + heap.hblkhd) / 1024,
                heap.fordblks / 1024, heap.keepcost / 1024);
#endif
    std::fflush(stdout);
}

// A second later, so that bench/memory_account.sh can read the maps of a program at rest.
void StartupProbe::finish()
{
    QTimer::singleShot(1000, [] { QCoreApplication::exit(0); });
}
#else
bool StartupProbe::enabled() const
{
    return false;
}
void StartupProbe::mark(const QString &) { }
void StartupProbe::finish() { }
#endif
