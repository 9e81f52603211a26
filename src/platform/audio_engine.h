#pragma once

#include <QFuture>
#include <QString>

#include <stdexcept>

// Start-up's audio step: makes the process ready for libmpv and checks that the library
// loads and creates an engine, so that a broken audio library stops start-up instead of the
// first playback. Loading it takes long and costs tens of megabytes, so the check runs
// beside start-up: in a helper process where one can be forked (prepare()), else on a worker
// thread that lets the library go again afterwards. The first player loads it for good.
namespace audioengine {

class AudioEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CheckResult {
    enum class Outcome {
        Works,
        NotLoaded, // no such library, the system's loader refused it, or the check died
        NotLibmpv, // a library of that name without the functions or version this program calls
        NoEngine,  // the library could not create an engine
    };
    Outcome outcome = Outcome::Works;
    QString detail; // English, for the console; empty when it works
    bool works() const { return outcome == Outcome::Works; }
};

// On POSIX systems forks the helper process that will run the check; it waits for start().
// Call it first thing in main(), while the process still has a single thread. Elsewhere, or
// when the fork fails, start() checks in this process instead.
void prepare();

// Sets LC_NUMERIC to "C" for the process: libmpv refuses to start otherwise. Call it after
// the GUI application object exists (that applies the user's locale) and before other
// threads run.
void useCNumericLocale();

// Starts the check and returns at once. A failure has been printed on the console with a
// short diagnostic by the time the result is ready.
QFuture<CheckResult> start();

// useCNumericLocale(), start() and waits for it; throws AudioEngineError on failure.
void initialize();

// The library file the engine is loaded from ("libmpv.so.2"), for messages.
const char *libraryName();

} // namespace audioengine
