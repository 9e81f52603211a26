#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A value that arrives later on the GUI thread, awaitable by any number of coroutines.
// Completed and awaited on one thread only; a worker hands its result over by posting the
// completion to that thread, so results arrive in the order the work was posted and no
// watcher object is needed per await (as it is for a QFuture).
template <class T>
class AsyncResult {
    struct Shared {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    AsyncResult() : m_shared(std::make_shared<Shared>()) { }

    bool isDone() const { return m_shared->done; }

    void setValue(T value)
    {
        m_shared->value = std::move(value);
        complete();
    }
    void setError(std::exception_ptr error)
    {
        m_shared->error = std::move(error);
        complete();
    }

    struct Awaiter {
        std::shared_ptr<Shared> shared;
        bool await_ready() const noexcept { return shared->done; }
        void await_suspend(std::coroutine_handle<> h) { shared->waiters.push_back(h); }
        T await_resume() const
        {
            if (shared->error)
                std::rethrow_exception(shared->error);
            return *shared->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{m_shared}; }

private:
    void complete()
    {
        if (m_shared->done)
            return;
        m_shared->done = true;
        // Resuming may release the last handle on this result; keep the state alive.
        const auto keep = m_shared;
        const auto waiters = std::exchange(keep->waiters, {});
        for (auto h : waiters)
            h.resume();
    }

    std::shared_ptr<Shared> m_shared;
};
