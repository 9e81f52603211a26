#pragma once

// libmpv is loaded at run time rather than linked: the library and its dependencies take a
// large part of start-up to load, so start-up loads them on a worker thread while the first
// frames are drawn (audio_engine.h). Code that calls libmpv includes this header instead of
// <mpv/client.h> and calls the functions by their usual names; the calls go through a table
// that mpvlib::load() fills. Nothing may call them before load() has succeeded.

#include <mpv/client.h>

#include <functional>
#include <stdexcept>

namespace mpvlib {

// Every function of the client API (client.h) this program may call.
#define NORAVEL_MPV_FUNCTIONS(X)                                                                   \
    X(mpv_client_api_version)                                                                      \
    X(mpv_error_string)                                                                            \
    X(mpv_free)                                                                                    \
    X(mpv_client_name)                                                                             \
    X(mpv_client_id)                                                                               \
    X(mpv_create)                                                                                  \
    X(mpv_initialize)                                                                              \
    X(mpv_destroy)                                                                                 \
    X(mpv_terminate_destroy)                                                                       \
    X(mpv_create_client)                                                                           \
    X(mpv_create_weak_client)                                                                      \
    X(mpv_load_config_file)                                                                        \
    X(mpv_get_time_us)                                                                             \
    X(mpv_free_node_contents)                                                                      \
    X(mpv_set_option)                                                                              \
    X(mpv_set_option_string)                                                                       \
    X(mpv_command)                                                                                 \
    X(mpv_command_node)                                                                            \
    X(mpv_command_ret)                                                                             \
    X(mpv_command_string)                                                                          \
    X(mpv_command_async)                                                                           \
    X(mpv_command_node_async)                                                                      \
    X(mpv_abort_async_command)                                                                     \
    X(mpv_set_property)                                                                            \
    X(mpv_set_property_string)                                                                     \
    X(mpv_set_property_async)                                                                      \
    X(mpv_get_property)                                                                            \
    X(mpv_get_property_string)                                                                     \
    X(mpv_get_property_osd_string)                                                                 \
    X(mpv_get_property_async)                                                                      \
    X(mpv_observe_property)                                                                        \
    X(mpv_unobserve_property)                                                                      \
    X(mpv_event_name)                                                                              \
    X(mpv_event_to_node)                                                                           \
    X(mpv_request_event)                                                                           \
    X(mpv_request_log_messages)                                                                    \
    X(mpv_wait_event)                                                                              \
    X(mpv_wakeup)                                                                                  \
    X(mpv_set_wakeup_callback)                                                                     \
    X(mpv_wait_async_requests)                                                                     \
    X(mpv_hook_add)                                                                                \
    X(mpv_hook_continue)

struct Functions {
#define NORAVEL_MPV_MEMBER(name) decltype(&::name) name = nullptr;
    NORAVEL_MPV_FUNCTIONS(NORAVEL_MPV_MEMBER)
#undef NORAVEL_MPV_MEMBER
};

// Filled while the library is loaded (by load() for good, for a while by probe()).
extern Functions table;

// The library could not be used; the text names the file and says why.
class LibraryError : public std::runtime_error {
public:
    enum class Kind {
        NotLoaded, // no such file, or the system's loader refused it
        NotLibmpv, // loaded, but without the functions or client API this program calls
        NoEngine,  // loaded, but it could not create an engine
    };
    LibraryError(Kind kind, const std::string &what) : std::runtime_error(what), kind(kind) { }
    Kind kind;
};

// The file name looked up in the system's library search path ("libmpv.so.2",
// "libmpv-2.dll"): the major version of the client API this program was built against.
const char *libraryName();

// Loads the library and resolves every function, for the rest of the process. Thread-safe:
// a call made while probe() runs waits for it and then keeps its library. A failure is
// remembered: later calls throw the same LibraryError without trying again.
void load();

// Whether the library is loaded in this process right now.
bool isLoaded();

// Loads the library for one use, unless load() has already, and unloads it afterwards unless
// load() was called in the meantime: start-up's check that an engine can be created, without
// keeping the library's tens of megabytes in a program at rest. `use` runs on a thread of its
// own that ends before the library goes, so nothing the library left in that thread's storage
// outlives its code. Throws LibraryError, or what `use` threw.
void probe(const std::function<void()> &use);

} // namespace mpvlib

// From here on the usual names call through the table (mpv_library.cpp itself needs the real
// declarations).
#ifndef NORAVEL_MPV_LIBRARY_IMPLEMENTATION
#define NORAVEL_MPV_REDIRECT(name) mpvlib::table.name
#define mpv_client_api_version NORAVEL_MPV_REDIRECT(mpv_client_api_version)
#define mpv_error_string NORAVEL_MPV_REDIRECT(mpv_error_string)
#define mpv_free NORAVEL_MPV_REDIRECT(mpv_free)
#define mpv_client_name NORAVEL_MPV_REDIRECT(mpv_client_name)
#define mpv_client_id NORAVEL_MPV_REDIRECT(mpv_client_id)
#define mpv_create NORAVEL_MPV_REDIRECT(mpv_create)
#define mpv_initialize NORAVEL_MPV_REDIRECT(mpv_initialize)
#define mpv_destroy NORAVEL_MPV_REDIRECT(mpv_destroy)
#define mpv_terminate_destroy NORAVEL_MPV_REDIRECT(mpv_terminate_destroy)
#define mpv_create_client NORAVEL_MPV_REDIRECT(mpv_create_client)
#define mpv_create_weak_client NORAVEL_MPV_REDIRECT(mpv_create_weak_client)
#define mpv_load_config_file NORAVEL_MPV_REDIRECT(mpv_load_config_file)
#define mpv_get_time_us NORAVEL_MPV_REDIRECT(mpv_get_time_us)
#define mpv_free_node_contents NORAVEL_MPV_REDIRECT(mpv_free_node_contents)
#define mpv_set_option NORAVEL_MPV_REDIRECT(mpv_set_option)
#define mpv_set_option_string NORAVEL_MPV_REDIRECT(mpv_set_option_string)
#define mpv_command NORAVEL_MPV_REDIRECT(mpv_command)
#define mpv_command_node NORAVEL_MPV_REDIRECT(mpv_command_node)
#define mpv_command_ret NORAVEL_MPV_REDIRECT(mpv_command_ret)
#define mpv_command_string NORAVEL_MPV_REDIRECT(mpv_command_string)
#define mpv_command_async NORAVEL_MPV_REDIRECT(mpv_command_async)
#define mpv_command_node_async NORAVEL_MPV_REDIRECT(mpv_command_node_async)
#define mpv_abort_async_command NORAVEL_MPV_REDIRECT(mpv_abort_async_command)
#define mpv_set_property NORAVEL_MPV_REDIRECT(mpv_set_property)
#define mpv_set_property_string NORAVEL_MPV_REDIRECT(mpv_set_property_string)
#define mpv_set_property_async NORAVEL_MPV_REDIRECT(mpv_set_property_async)
#define mpv_get_property NORAVEL_MPV_REDIRECT(mpv_get_property)
#define mpv_get_property_string NORAVEL_MPV_REDIRECT(mpv_get_property_string)
#define mpv_get_property_osd_string NORAVEL_MPV_REDIRECT(mpv_get_property_osd_string)
#define mpv_get_property_async NORAVEL_MPV_REDIRECT(mpv_get_property_async)
#define mpv_observe_property NORAVEL_MPV_REDIRECT(mpv_observe_property)
#define mpv_unobserve_property NORAVEL_MPV_REDIRECT(mpv_unobserve_property)
#define mpv_event_name NORAVEL_MPV_REDIRECT(mpv_event_name)
#define mpv_event_to_node NORAVEL_MPV_REDIRECT(mpv_event_to_node)
#define mpv_request_event NORAVEL_MPV_REDIRECT(mpv_request_event)
#define mpv_request_log_messages NORAVEL_MPV_REDIRECT(mpv_request_log_messages)
#define mpv_wait_event NORAVEL_MPV_REDIRECT(mpv_wait_event)
#define mpv_wakeup NORAVEL_MPV_REDIRECT(mpv_wakeup)
#define mpv_set_wakeup_callback NORAVEL_MPV_REDIRECT(mpv_set_wakeup_callback)
#define mpv_wait_async_requests NORAVEL_MPV_REDIRECT(mpv_wait_async_requests)
#define mpv_hook_add NORAVEL_MPV_REDIRECT(mpv_hook_add)
#define mpv_hook_continue NORAVEL_MPV_REDIRECT(mpv_hook_continue)
#endif
