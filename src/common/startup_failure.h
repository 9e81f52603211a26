#pragma once

#include "platform/audio_engine.h"

#include <QString>

#include <exception>

// What start-up's error window says when a step fails: in Persian, what failed, the file or
// folder concerned and why, and whether another copy of the program holds the user's files.
// The console gets the English text (detail).
struct StartupFailure {
    QString what;   // one Persian sentence
    QString path;   // may be empty
    QString reason; // Persian where the cause is known, else the system's own words; may be empty
    bool anotherCopy = false;
    QString detail;
};

namespace startupfailure {

// The Persian wording of a system error number (errno; on Windows a system error code), or
// the system's own text when there is none for it.
QString reasonFor(int code);

// A step that failed with `e`. `what` is the step's Persian sentence. The file and the reason
// come from the fault the exception carries (DataError::fault()); without one, `path` is named
// and the reason says the file cannot be understood (box files) or is the exception's text.
// A box held by another process (BoxLockedError) names `path` and sets anotherCopy.
StartupFailure fromException(const QString &what, const std::exception &e,
                             const QString &path = {});

// The audio engine's check failed.
StartupFailure fromAudioEngine(const audioengine::CheckResult &check);

} // namespace startupfailure
