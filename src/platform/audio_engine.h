#pragma once

#include <QFuture>
#include <QString>

#include <stdexcept>

// Start-up's audio step: makes the process ready for libmpv and checks that the library
// loads and creates an engine, so that a broken audio library stops start-up instead of the
// first playback. Loading it takes long, so the check runs on a worker thread while start-up
// goes on, and the library is let go again afterwards (the first player loads it for good).
namespace audioengine {

class AudioEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CheckResult {
    enum class Outcome {
        Works,
        NotLoaded, // no such library, or the system's loader refused it
        NotLibmpv, // a library of that name without the functions or version this program calls
        NoEngine,  // the library could not create an engine
    };
    Outcome outcome = Outcome::Works;
    QString detail; // English, for the console; empty when it works
    bool works() const { return outcome == Outcome::Works; }
};

// Sets LC_NUMERIC to "C" for the process: libmpv refuses to start otherwise. Call it after
// the GUI application object exists (that applies the user's locale) and before other
// threads run.
void useCNumericLocale();

// Runs the check on a worker thread and returns at once. A failure has been printed on the
// console with a short diagnostic by the time the result is ready.
QFuture<CheckResult> start();

// useCNumericLocale(), start() and waits for it; throws AudioEngineError on failure.
void initialize();

// The library file the engine is loaded from ("libmpv.so.2"), for messages.
const char *libraryName();

} // namespace audioengine
