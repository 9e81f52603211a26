#include "platform/audio_engine.h"

#include "platform/mpv_library.h"

#include <QtConcurrent>

#include <clocale>
#include <cstdio>

namespace audioengine {

namespace {
CheckResult check()
{
    CheckResult result;
    try {
        mpvlib::probe([] {
            mpv_handle *engine = mpv_create();
            if (!engine)
                throw mpvlib::LibraryError(mpvlib::LibraryError::Kind::NoEngine,
                                           "libmpv could not create an engine");
            mpv_terminate_destroy(engine);
        });
        return result;
    } catch (const mpvlib::LibraryError &e) {
        using Kind = mpvlib::LibraryError::Kind;
        result.outcome = e.kind == Kind::NotLoaded   ? CheckResult::Outcome::NotLoaded
                         : e.kind == Kind::NotLibmpv ? CheckResult::Outcome::NotLibmpv
                                                     : CheckResult::Outcome::NoEngine;
        result.detail = QString::fromUtf8(e.what());
    }
    std::fprintf(stderr,
                 "audio engine: %s.\n"
                 "  client API version wanted: %lu.x (%s)\n"
                 "  LC_NUMERIC: %s\n"
                 "  Check that the installed libmpv works (for example by playing a file "
                 "with mpv).\n",
                 qPrintable(result.detail), static_cast<unsigned long>(MPV_CLIENT_API_VERSION >> 16),
                 mpvlib::libraryName(), std::setlocale(LC_NUMERIC, nullptr));
    return result;
}
} // namespace

void useCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

QFuture<CheckResult> start()
{
    return QtConcurrent::run(check);
}

void initialize()
{
    useCNumericLocale();
    const CheckResult result = start().result();
    if (!result.works())
        throw AudioEngineError(result.detail.toStdString());
}

const char *libraryName()
{
    return mpvlib::libraryName();
}

} // namespace audioengine
