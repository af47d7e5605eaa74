/*
 * Pins down what a signal does when its listeners change it in mid-dispatch: adding, removing,
 * clearing, nesting a dispatch, or destroying the signal itself. Listeners append their name and
 * the dispatched value to a shared log, so each expected list shows who ran, in which order and
 * for which dispatch. The final tests cover connections and scoped handles, including those that
 * outlive their signal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Signal.h"

using plat::Connection;
using plat::Signal;

namespace {

struct SignalFixture : ::testing::Test {
    Signal<int> sig;
    std::vector<std::string> calls;
    void record(const std::string& name, int v) { calls.push_back(name + std::to_string(v)); }
};

TEST_F(SignalFixture, ListenersRunInTheOrderAdded) {
    sig.add([this](int v) { record("a", v); });
    sig.add([this](int v) { record("b", v); });
    sig.add([this](int v) { record("c", v); });
    sig.dispatch(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1"}));
}

TEST_F(SignalFixture, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    sig.add([this](int v) {
        record("a", v);
        // Adding only on the first value keeps a single late listener; it misses dispatch 1 and
        // first hears 2.
        if (v == 1) sig.add([this](int w) { record("late", w); });
    });
    sig.dispatch(1);
    sig.dispatch(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "late2"}));
}

TEST_F(SignalFixture, ListenerRemovedDuringDispatchIsNotCalledAfterwards) {
    Connection second;
    sig.add([&](int v) {
        record("a", v);
        // The second listener is removed after dispatch 1 has begun but before its turn, so "b1"
        // must not appear.
        second.disconnect();
    });
    second = sig.add([this](int v) { record("b", v); });
    sig.dispatch(1);
    sig.dispatch(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(sig.numListeners(), 1u);
}

TEST_F(SignalFixture, RunningListenerCanRemoveItself) {
    Connection self;
    self = sig.add([&](int v) {
        record("a", v);
        self.disconnect();
    });
    sig.add([this](int v) { record("b", v); });
    sig.dispatch(1);
    sig.dispatch(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST_F(SignalFixture, AddOnceRunsOnceEvenUnderNestedDispatch) {
    sig.addOnce([this](int v) {
        record("once", v);
        // The listener has to be retired before it is called, or this dispatch would re-enter it
        // without end. The nested call reaches only b, giving "b11", and then the outer dispatch
        // goes on with "b1".
        sig.dispatch(v + 10);  // nested: must not call this listener again
    });
    sig.add([this](int v) { record("b", v); });
    sig.dispatch(1);
    sig.dispatch(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"once1", "b11", "b1", "b2"}));
    EXPECT_EQ(sig.numListeners(), 1u);
}

TEST_F(SignalFixture, RemoveAllDuringDispatchStopsTheRest) {
    sig.add([this](int v) {
        record("a", v);
        // The listener clears the list it is being called from; b is still waiting in this
        // dispatch and must be skipped.
        sig.removeAll();
    });
    sig.add([this](int v) { record("b", v); });
    sig.dispatch(1);
    sig.dispatch(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
    EXPECT_EQ(sig.numListeners(), 0u);
}

TEST(Signal, SignalDestroyedByItsOwnListenerIsSafe) {
    auto sig = std::make_unique<Signal<>>();
    int later = 0;
    // The listener destroys the signal that holds it, so the dispatch under way must neither touch
    // the signal again nor call the next listener.
    Connection c = sig->add([&] { sig.reset(); });
    sig->add([&] { ++later; });
    sig->dispatch();
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(c.connected());
    c.disconnect();  // on a dead signal: a no-op
}

TEST(Signal, ScopedHandlesDisconnectWhenTheyGo) {
    Signal<> sig;
    int n = 0;
    {
        // Both the scoped connection and the bag disconnect at the end of the block, so the
        // dispatch after it leaves n at 3.
        plat::ScopedConnection scoped = sig.add([&] { ++n; });
        plat::ConnectionBag bag;
        bag += sig.add([&] { ++n; });
        bag += sig.add([&] { ++n; });
        sig.dispatch();
        EXPECT_EQ(n, 3);
    }
    sig.dispatch();
    EXPECT_EQ(n, 3);
    EXPECT_EQ(sig.numListeners(), 0u);

    // A listener that outlives its signal: its scoped handle is still safe.
    plat::ScopedConnection survivor;
    {
        Signal<> temp;
        survivor = temp.add([] {});
    }
    EXPECT_FALSE(survivor.connected());
}

}  // namespace
