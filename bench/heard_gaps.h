#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// What a recording of a sound output says of files of tones played one after the other.
struct HeardTones {
    // Silence between the last sound of each tone and the first sound of the next, in ms.
    std::vector<double> gapsMs;
    // Why the recording is not the tones expected, in that order; empty when it is.
    std::string error;
};

// Finds the expected tones (one frequency per file, in the order played, each different
// from the one before) in a mono 16-bit recording at `rate`. A moment is sound when the
// loudness around it (RMS over one period of the lowest tone) is within 40 dB of the
// recording's loudest; a quiet stretch is silence only when it is longer than two such
// periods, and a sound shorter than eight is a click, not a tone. A tone broken by silence
// (an output that ran dry in the middle of a file) is still one tone: only a change of
// frequency ends one. Each tone's own ramps are cut at the same loudness, so two players of
// the same files are measured alike.
HeardTones heardTones(const std::vector<std::int16_t> &samples, int rate,
                      const std::vector<double> &expectedHz);

} // namespace bench
