#include "heard_gaps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bench {

namespace {

struct Stretch {
    size_t begin = 0; // first sound sample
    size_t end = 0;   // one past the last
    double hz = 0;
};

double zeroCrossingHz(const std::vector<std::int16_t> &samples, const Stretch &s, int rate)
{
    size_t crossings = 0;
    for (size_t i = s.begin + 1; i < s.end; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return crossings * static_cast<double>(rate) / (2.0 * (s.end - s.begin));
}

double nearest(const std::vector<double> &candidates, double hz)
{
    double best = candidates.front();
    for (double c : candidates) {
        if (std::abs(c - hz) < std::abs(best - hz))
            best = c;
    }
    return best;
}

std::string listOf(const std::vector<double> &hz)
{
    std::string text;
    for (double f : hz)
        text += (text.empty() ? "" : " ") + std::to_string(std::lround(f));
    return text;
}

} // namespace

HeardTones heardTones(const std::vector<std::int16_t> &samples, int rate,
                      const std::vector<double> &expectedHz)
{
    HeardTones heard;
    if (expectedHz.empty()
        || std::adjacent_find(expectedHz.begin(), expectedHz.end()) != expectedHz.end()) {
        heard.error = "the expected tones must each differ from the one before";
        return heard;
    }
    const double lowest = *std::min_element(expectedHz.begin(), expectedHz.end());
    // Loudness is the RMS over one period of the lowest tone, centred on each sample: a
    // steady tone stays loud through its zero crossings, and a lone sample of the files'
    // encoder noise is not heard as sound.
    const auto window = static_cast<size_t>(std::ceil(rate / lowest));
    if (samples.size() < 2 * window) {
        heard.error = "the recording is too short";
        return heard;
    }
    std::vector<double> power(samples.size(), 0);
    auto square = [&samples](size_t i) { return std::int64_t{samples[i]} * samples[i]; };
    std::int64_t sum = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += square(i);
        if (i >= window)
            sum -= square(i - window);
        if (i + 1 >= window)
            power[i + 1 - (window + 1) / 2] = static_cast<double>(sum) / window;
    }
    const double peak = *std::max_element(power.begin(), power.end());
    if (peak == 0) {
        heard.error = "the recording is silent";
        return heard;
    }
    const double threshold = peak / 10000; // 40 dB under the loudest sound
    const size_t shortestSilence = 2 * window;
    const size_t shortestTone = 8 * window;

    std::vector<Stretch> stretches;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (power[i] <= threshold)
            continue;
        if (stretches.empty() || i - stretches.back().end >= shortestSilence)
            stretches.push_back({i, i + 1});
        else
            stretches.back().end = i + 1;
    }
    // A sound too short to tell its pitch (a click) is no tone.
    stretches.erase(
        std::remove_if(stretches.begin(), stretches.end(),
                       [&](const Stretch &s) { return s.end - s.begin < shortestTone; }),
        stretches.end());
    // The loudness around a sample reaches half a window past a sound's ends; the ends
    // themselves are the first and last samples as loud as the threshold.
    const double edge = std::sqrt(threshold);
    auto loud = [&](size_t i) { return std::abs(samples[i]) > edge; };
    for (Stretch &s : stretches) {
        while (s.begin + 1 < s.end && !loud(s.begin))
            ++s.begin;
        while (s.end - 1 > s.begin && !loud(s.end - 1))
            --s.end;
    }

    // Within a stretch the pitch is told block by block, so that a tone that follows another
    // without silence still ends it; a piece too short to be a tone (a ramp's noise) goes
    // with the piece before it.
    const size_t block = 4 * window;
    std::vector<Stretch> pieces;
    for (const Stretch &s : stretches) {
        const size_t first = pieces.size();
        for (size_t b = s.begin; b < s.end; b += block) {
            Stretch piece{b, std::min(b + block, s.end)};
            piece.hz = nearest(expectedHz, zeroCrossingHz(samples, piece, rate));
            if (pieces.size() > first && pieces.back().hz == piece.hz)
                pieces.back().end = piece.end;
            else
                pieces.push_back(piece);
        }
        for (size_t i = first + 1; i < pieces.size();) {
            if (pieces[i].end - pieces[i].begin < shortestTone) {
                pieces[i - 1].end = pieces[i].end;
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (pieces.size() > first + 1 && pieces[first].end - pieces[first].begin < shortestTone) {
            pieces[first + 1].begin = pieces[first].begin;
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first));
        }
    }

    // Consecutive pieces of one frequency are one tone.
    std::vector<Stretch> tones;
    for (const Stretch &s : pieces) {
        if (!tones.empty() && tones.back().hz == s.hz)
            tones.back().end = s.end;
        else
            tones.push_back(s);
    }
    std::vector<double> heardHz;
    for (const Stretch &t : tones)
        heardHz.push_back(t.hz);
    if (heardHz != expectedHz) {
        heard.error = "heard the tones " + listOf(heardHz) + " Hz instead of " + listOf(expectedHz);
        return heard;
    }
    for (size_t i = 1; i < tones.size(); ++i)
        heard.gapsMs.push_back(1000.0 * (tones[i].begin - tones[i - 1].end) / rate);
    return heard;
}

} // namespace bench
