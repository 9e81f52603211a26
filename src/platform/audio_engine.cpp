#include "platform/audio_engine.h"

#include <mpv/client.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace audioengine {

void initialize()
{
    std::setlocale(LC_NUMERIC, "C");
    const unsigned long version = mpv_client_api_version();
    mpv_handle *engine = mpv_create();
    if (!engine) {
        std::fprintf(stderr,
                     "audio engine: libmpv could not create an engine.\n"
                     "  client API version: %lu.%lu\n"
                     "  LC_NUMERIC: %s\n"
                     "  Check that the installed libmpv works (for example by playing a file "
                     "with mpv).\n",
                     version >> 16, version & 0xffff, std::setlocale(LC_NUMERIC, nullptr));
        throw AudioEngineError("libmpv could not create an engine");
    }
    mpv_terminate_destroy(engine);
}

} // namespace audioengine
