#pragma once

#include <QList>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace testsupport {

// Every state a logic object emits from the moment the recorder is made, in order. With a
// describe function the states are kept as text in `states`, so a whole sequence compares in
// one QCOMPARE; `emitted` keeps them as they were. The recorder stops listening when it is
// destroyed, even while the logic object lives on.
template <class State, class Entry = State>
class StateRecorder {
public:
    template <class B>
    explicit StateRecorder(B &bloc, std::function<Entry(const State &)> describe = {})
    {
        const std::uint64_t id =
            bloc.subscribe([this, describe = std::move(describe)](const State &state) {
                emitted.push_back(state);
                if constexpr (std::is_same_v<Entry, State>)
                    states.append(state);
                else
                    states.append(describe(state));
            });
        m_detach = [weak = bloc.weak_from_this(), id] {
            if (const auto alive = weak.lock())
                alive->unsubscribe(id);
        };
    }
    ~StateRecorder() { m_detach(); }
    StateRecorder(const StateRecorder &) = delete;
    StateRecorder &operator=(const StateRecorder &) = delete;

    // Runs the event loop until `done` holds; false when it did not within timeoutMs.
    template <class Done>
    bool waitUntil(Done done, int timeoutMs = 10000)
    {
        return QTest::qWaitFor(done, timeoutMs);
    }
    bool waitFor(qsizetype count, int timeoutMs = 10000)
    {
        return waitUntil([&] { return states.size() >= count; }, timeoutMs);
    }

    // The last emitted state of alternative A, or null.
    template <class A>
    const A *lastOf() const
    {
        for (auto it = emitted.rbegin(); it != emitted.rend(); ++it) {
            if (const auto *found = std::get_if<A>(&*it))
                return found;
        }
        return nullptr;
    }

    QList<Entry> states;
    std::vector<State> emitted;

private:
    std::function<void()> m_detach;
};

template <class B>
StateRecorder(B &) -> StateRecorder<std::decay_t<decltype(std::declval<B &>().state())>>;
template <class B, class Describe>
StateRecorder(B &, Describe) -> StateRecorder<
    std::decay_t<decltype(std::declval<B &>().state())>,
    std::invoke_result_t<Describe, const std::decay_t<decltype(std::declval<B &>().state())> &>>;

} // namespace testsupport
