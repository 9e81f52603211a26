#include "bench_support.h"

#include <QResource>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double medianMs(int runs, const std::function<void()> &fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return median(times);
}

double peakRssMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void figure(const QString &name, double ours, double floor, const QString &unit)
{
    std::printf("FIGURE\t%s\t%.4f\t%.4f\t%s\n", qPrintable(name), ours, floor, qPrintable(unit));
    std::fflush(stdout);
}

void registerAssets()
{
    QResource::registerResource(QStringLiteral(NORAVEL_ASSETS_RCC));
}

} // namespace bench
