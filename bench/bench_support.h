#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// Median of `runs` timings of fn, in milliseconds.
double medianMs(int runs, const std::function<void()> &fn);
double median(std::vector<double> values);

// Peak resident set size of this process so far, in MiB.
double peakRssMiB();

// One line of the table bench/run prints.
void figure(const QString &name, double ours, double floor, const QString &unit);

void registerAssets();

} // namespace bench
