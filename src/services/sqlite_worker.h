#pragma once

#include "common/async_result.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

// One thread that owns the database connection and runs every piece of SQLite work in
// the order it was posted. Results are handed back on the thread that created the worker
// (the GUI thread), where callers await them.
class SqliteWorker {
public:
    SqliteWorker();
    ~SqliteWorker();
    SqliteWorker(const SqliteWorker &) = delete;
    SqliteWorker &operator=(const SqliteWorker &) = delete;

    // Runs fn() on the worker; its result or exception completes the returned value.
    template <class F>
    auto run(F fn) -> AsyncResult<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        static_assert(!std::is_void_v<R>, "return a value");
        AsyncResult<R> result;
        post([this, result, fn = std::move(fn)]() mutable {
            auto value = std::make_shared<std::optional<R>>();
            std::exception_ptr error;
            try {
                value->emplace(fn());
            } catch (...) {
                error = std::current_exception();
            }
            deliver([result, value, error]() mutable {
                if (error)
                    result.setError(error);
                else
                    result.setValue(std::move(**value));
            });
        });
        return result;
    }

private:
    void post(std::function<void()> task);
    void deliver(std::function<void()> completion);
    void loop();

    QObject m_home; // lives on the creating thread; completions run there
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};
