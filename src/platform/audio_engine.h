#pragma once

#include <stdexcept>

// Start-up's audio step: makes the process ready for libmpv and checks that an engine can
// be created, so that a broken audio library stops start-up instead of the first playback.
namespace audioengine {

class AudioEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sets LC_NUMERIC to "C" (libmpv refuses to start otherwise; call it after the GUI
// application object exists, since that applies the user's locale) and creates and
// releases one engine. On failure prints a short diagnostic on the console and throws.
void initialize();

} // namespace audioengine
