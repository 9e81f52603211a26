/*
 * Loads libmpv at run time and fills the table that other code calls it through. openLocked()
 * loads and checks the library for both load(), which keeps it for good, and probe(), which
 * normally unloads it again. One mutex guards the loading state and the filling of the table. The
 * macro must be defined before the include, so that the mpv names here mean the real declarations.
 */
#define NORAVEL_MPV_LIBRARY_IMPLEMENTATION
#include "platform/mpv_library.h"

#include <QLibrary>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace mpvlib {

Functions table;

namespace {
// The major version sits above the low 16 bits: 0x20003 >> 16 is 2, with minor 3.
constexpr unsigned long kMajor = MPV_CLIENT_API_VERSION >> 16;

std::mutex mutex;
std::unique_ptr<QLibrary> library; // while loaded
bool kept = false;                 // load() succeeded: never unloaded again
std::optional<LibraryError> keepFailure;
std::atomic<bool> wanted{false}; // a load() is waiting for a probe to finish

// The caller holds the mutex. The table is emptied first, so no entry is left pointing into
// unloaded code.
void unloadLocked()
{
    table = Functions{};
    if (library) {
        library->unload();
        library.reset();
    }
}

// Empty when the library is loaded and the table filled, else why not.
std::optional<LibraryError> openLocked()
{
    if (library)
        return {};
#ifdef _WIN32
    library = std::make_unique<QLibrary>(QString::fromLatin1(libraryName()));
#else
    library = std::make_unique<QLibrary>(QStringLiteral("mpv"), int(kMajor));
#endif
    if (!library->load()) {
        const std::string error = std::string(libraryName())
                                  + " could not be loaded: " + library->errorString().toStdString();
        library.reset();
        return LibraryError(LibraryError::Kind::NotLoaded, error);
    }
    std::string missing;
    int missingCount = 0;
#define NORAVEL_MPV_RESOLVE(name)                                                                  \
    table.name = reinterpret_cast<decltype(&::name)>(library->resolve(#name));                     \
    if (!table.name && missingCount++ == 0)                                                        \
        missing = #name;
    NORAVEL_MPV_FUNCTIONS(NORAVEL_MPV_RESOLVE)
#undef NORAVEL_MPV_RESOLVE
    std::string error;
    // The version is asked for only when nothing is missing, since that function's own pointer
    // could be null.
    if (missingCount > 0) {
        error = std::string(libraryName()) + " is not a usable libmpv: it lacks " + missing;
        if (missingCount > 1)
            error += " and " + std::to_string(missingCount - 1) + " more of the functions used";
    } else if (const unsigned long version = table.mpv_client_api_version();
               (version >> 16) != kMajor) {
        error = std::string(libraryName()) + " offers client API " + std::to_string(version >> 16)
                + "." + std::to_string(version & 0xffff) + ", not " + std::to_string(kMajor) + ".x";
    }
    if (error.empty())
        return {};
    // Drops the partly or wholly filled table too, so a later probe() starts afresh.
    unloadLocked();
    return LibraryError(LibraryError::Kind::NotLibmpv, error);
}
} // namespace

const char *libraryName()
{
    static_assert(MPV_CLIENT_API_VERSION >> 16 == 2, "update the library names below");
#ifdef _WIN32
    return "libmpv-2.dll";
#elif defined(__APPLE__)
    return "libmpv.2.dylib";
#else
    return "libmpv.so.2";
#endif
}

bool isLoaded()
{
    std::lock_guard lock(mutex);
    return library != nullptr;
}

void load()
{
    // Set before waiting for the mutex, so a running probe() sees it and leaves the library
    // loaded.
    wanted = true;
    std::lock_guard lock(mutex);
    if (!kept && !keepFailure) {
        keepFailure = openLocked();
        kept = !keepFailure;
    }
    if (keepFailure)
        throw *keepFailure;
}

// The mutex stays held while `use` runs, so `use` must not call load(), isLoaded() or probe(): it
// would wait forever.
void probe(const std::function<void()> &use)
{
    std::lock_guard lock(mutex);
    if (std::optional<LibraryError> error = openLocked())
        throw *error;
    std::exception_ptr failure;
    std::thread([&] {
        try {
            use();
        } catch (...) {
            // An exception leaving a thread's function would end the process, so it is carried to
            // the caller's thread.
            failure = std::current_exception();
        }
    }).join();
    if (!kept && !wanted)
        unloadLocked();
    else
        kept = true; // a load() is waiting: it takes the library as it is
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace mpvlib
