/*
 * Checks how a bloc runs its event handlers and which emitted states reach its subscribers. A
 * loading handler emits Loading, waits on a numbered gate and then emits Loaded with the event's
 * value, so a test decides in which order handlers finish by opening gates. A recorder attached
 * before the first event collects the delivered states for comparison with an expected list.
 * Waiting handlers resume through the event loop, so checks made after a gate opens let events run
 * first.
 */
#include "bloc/bloc.h"
#include "support/state_recorder.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QtTest>

#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace {

// Events carry the name of the gate their handler waits on.
struct Load {
    int gate;
    int value;
    bool operator==(const Load &) const = default;
};
struct Leak {
    bool operator==(const Leak &) const = default;
};
using Event = std::variant<Load, Leak>;

struct Initial {
    bool operator==(const Initial &) const = default;
};
struct Loading {
    bool operator==(const Loading &) const = default;
};
struct Loaded {
    int value;
    bool operator==(const Loaded &) const = default;
};
using State = std::variant<Initial, Loading, Loaded>;

class TestBloc : public Bloc<Event, State> {
public:
    TestBloc() : Bloc(Initial{}) { }

    // Lets a waiting handler continue.
    void open(int gate)
    {
        // operator[] makes the gate on first use, whether the handler or the test asks for it
        // first. Finishing the promise completes the future that the handler awaits.
        m_gates[gate].start();
        m_gates[gate].finish();
    }
    int started = 0;
    std::optional<Emitter> leaked;

protected:
    QCoro::Task<> onEvent(Event event, Emitter emit) override
    {
        ++started;
        if (std::holds_alternative<Leak>(event)) {
            // Copies the emitter out so that it outlives its handler, which ends here without
            // suspending.
            leaked = emit;
            co_return;
        }
        const Load load = std::get<Load>(event);
        emit(Loading{});
        co_await m_gates[load.gate].future();
        emit(Loaded{load.value});
    }

private:
    std::map<int, QPromise<void>> m_gates;
};

void settle()
{
    // Used where there is no condition to wait for; the second pass handles events that the first
    // one posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestBlocBase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handlersStartAtOnceAndOverlap()
    {
        auto bloc = std::make_shared<TestBloc>();
        testsupport::StateRecorder r(*bloc);
        bloc->add(Load{1, 10});
        bloc->add(Load{2, 20});
        // Both handlers have started although neither has finished.
        QCOMPARE(bloc->started, 2);
        QCOMPARE(bloc->runningHandlers(), 2);

        // Opened in reverse order: 20 must arrive before 10, so results follow completion and not
        // the order of the events.
        bloc->open(2);
        QTRY_COMPARE(bloc->runningHandlers(), 1);
        bloc->open(1);
        QTRY_COMPARE(bloc->runningHandlers(), 0);
        // The second Loading equals the current state and is dropped; results interleave.
        const QList<State> expected{Loading{}, Loaded{20}, Loaded{10}};
        QVERIFY(r.states == expected);
    }

    void equalStateDroppedOnlyOnceSomethingWasEmitted()
    {
        auto bloc = std::make_shared<TestBloc>();
        testsupport::StateRecorder r(*bloc);
        bloc->add(Load{1, 5});
        bloc->add(Load{2, 5});
        bloc->open(1);
        bloc->open(2);
        QTRY_COMPARE(bloc->runningHandlers(), 0);
        // Both handlers emit Loading and Loaded{5}; each state is delivered once because its
        // repeat equals the state before it.
        const QList<State> expected{Loading{}, Loaded{5}};
        QVERIFY(r.states == expected);

        // The first emit goes out even when it equals the initial state.
        struct Same : Bloc<Event, State> {
            Same() : Bloc(Loading{}) { }
            QCoro::Task<> onEvent(Event, Emitter emit) override
            {
                emit(Loading{});
                emit(Loading{});
                co_return;
            }
        };
        auto same = std::make_shared<Same>();
        int delivered = 0;
        same->subscribe([&](const State &) { ++delivered; });
        same->add(Leak{});
        QCOMPARE(delivered, 1);
    }

    void emitsAfterTheHandlerFinishedAreDropped()
    {
        auto bloc = std::make_shared<TestBloc>();
        testsupport::StateRecorder r(*bloc);
        bloc->add(Leak{});
        // The handler never suspended, so it has already ended when add() returns.
        QCOMPARE(bloc->runningHandlers(), 0);
        bloc->add(Load{1, 7});
        // The finished handler's emitter is inert while the other one is live.
        (*bloc->leaked)(Loaded{99});
        bloc->open(1);
        QTRY_COMPARE(bloc->runningHandlers(), 0);
        (*bloc->leaked)(Loaded{99});
        const QList<State> expected{Loading{}, Loaded{7}};
        QVERIFY(r.states == expected);
        QVERIFY(bloc->state() == State{Loaded{7}});
    }

    void closeSilencesRunningHandlersAndKeepsThemAlive()
    {
        auto bloc = std::make_shared<TestBloc>();
        testsupport::StateRecorder r(*bloc);
        bloc->add(Load{1, 1});
        bloc->add(Load{2, 2});
        bloc->close();
        bloc->add(Load{3, 3});
        // Still 2: the event added after close() started no handler.
        QCOMPARE(bloc->started, 2);

        // The screen lets go while both handlers still wait; they finish safely.
        std::weak_ptr<TestBloc> weak = bloc;
        // Stays valid after the reset as long as a waiting handler keeps the bloc alive; needed to
        // open the gates.
        TestBloc *raw = bloc.get();
        bloc.reset();
        QVERIFY(!weak.expired());
        raw->open(1);
        settle();
        // One handler has ended and the other still waits, which is enough to keep the bloc.
        QVERIFY(!weak.expired());
        raw->open(2);
        QTRY_VERIFY(weak.expired());
        // The second Loading was a repeat, and both Loaded states came after close().
        const QList<State> expected{Loading{}};
        QVERIFY(r.states == expected);
    }
};

QTEST_GUILESS_MAIN(TestBlocBase)
#include "test_bloc.moc"
