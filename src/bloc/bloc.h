#pragma once

#include <QCoroTask>

#include "common/logging.h"

#include <QDebug>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <utility>

// Base of every screen's logic object.
//
// Event and State are std::variant types of plain structs with defaulted operator==.
// Rules:
//  - add() starts the event's handler at once; handlers are not queued and may overlap.
//  - a state equal to the current one is dropped once any state has been emitted;
//  - an emit after its handler finished, or after close(), is dropped.
// A running handler keeps its logic object alive, so a screen may drop its reference
// while a database call or download is still pending; close() makes the rest inert.
// Always create logic objects with std::make_shared.
template <class Event, class State>
class Bloc : public std::enable_shared_from_this<Bloc<Event, State>> {
public:
    using Listener = std::function<void(const State &)>;

    // Given to each handler run; emits in that run's name only.
    class Emitter {
    public:
        void operator()(State state) const
        {
            if (!m_run->finished)
                m_bloc->emitState(std::move(state));
        }
        bool isDone() const { return m_run->finished || m_bloc->m_closed; }

    private:
        friend class Bloc;
        struct Run {
            bool finished = false;
        };
        Emitter(Bloc *bloc, std::shared_ptr<Run> run) : m_bloc(bloc), m_run(std::move(run)) { }
        Bloc *m_bloc;
        std::shared_ptr<Run> m_run;
    };

    explicit Bloc(State initial) : m_state(std::move(initial)) { }
    virtual ~Bloc() = default;
    Bloc(const Bloc &) = delete;
    Bloc &operator=(const Bloc &) = delete;

    const State &state() const { return m_state; }
    bool isClosed() const { return m_closed; }

    // Events sent after close() are ignored.
    void add(Event event)
    {
        if (m_closed)
            return;
        auto run = std::make_shared<typename Emitter::Run>();
        ++m_running;
        // The returned task is detached; QCoro frees the frame when the handler ends.
        runHandler(this->shared_from_this(), std::move(event), Emitter(this, run), run);
    }

    // Stops all delivery; running handlers go on but their emits are dropped.
    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        m_listeners.clear();
        onClose();
    }

    // Listeners are called synchronously for every state that is emitted.
    std::uint64_t subscribe(Listener listener)
    {
        const auto id = ++m_nextListenerId;
        m_listeners.emplace(id, std::move(listener));
        return id;
    }
    void unsubscribe(std::uint64_t id) { m_listeners.erase(id); }

    // Handlers still running (for tests and for disposal checks).
    int runningHandlers() const { return m_running; }

protected:
    // One handler run per event. Take the event by value: it outlives the caller's copy.
    virtual QCoro::Task<> onEvent(Event event, Emitter emit) = 0;
    // After close(): let go of whatever only this object's screen was waiting for.
    virtual void onClose() { }

private:
    static QCoro::Task<> runHandler(std::shared_ptr<Bloc> self, Event event, Emitter emit,
                                    std::shared_ptr<typename Emitter::Run> run)
    {
        try {
            co_await self->onEvent(std::move(event), emit);
        } catch (const std::exception &e) {
            // Handlers turn their failures into error states; reaching here is a bug.
            reportUnhandled(e.what());
        } catch (...) {
            reportUnhandled(nullptr);
        }
        run->finished = true;
        --self->m_running;
    }

    // Outside the coroutine: the logging macro's local must not live in a coroutine frame,
    // whose type would then hold a type of an anonymous namespace (-Wsubobject-linkage).
    static void reportUnhandled(const char *what)
    {
        if (what)
            qCWarning(lcUi, "unhandled failure in a logic object's handler: %s", what);
        else
            qCWarning(lcUi, "unhandled failure in a logic object's handler");
    }

    void emitState(State state)
    {
        if (m_closed)
            return;
        if (m_emitted && state == m_state)
            return;
        m_state = std::move(state);
        m_emitted = true;
        // Listeners may unsubscribe while being called.
        const auto listeners = m_listeners;
        const State current = m_state;
        for (const auto &[id, listener] : listeners)
            listener(current);
    }

    State m_state;
    bool m_emitted = false;
    bool m_closed = false;
    int m_running = 0;
    std::uint64_t m_nextListenerId = 0;
    std::map<std::uint64_t, Listener> m_listeners;
};
