#include "startup_probe.h"

#ifdef NORAVEL_BENCH_HOOKS
#include <QCoreApplication>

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

bool StartupProbe::enabled() const { return true; }

void StartupProbe::mark(const QString &name)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::printf("PROBE %s %lld %ld\n", qPrintable(name), static_cast<long long>(ns), peakRssKiB());
    std::fflush(stdout);
}

void StartupProbe::finish() { QCoreApplication::exit(0); }
#else
bool StartupProbe::enabled() const { return false; }
void StartupProbe::mark(const QString &) {}
void StartupProbe::finish() {}
#endif
