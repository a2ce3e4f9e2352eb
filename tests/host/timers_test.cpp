// The timers on their own, over an object pool of their own and a clock the test moves by
// hand: delayed removals, scheduled calls and sequences, each ending with its object.
#include <gtest/gtest.h>

#include "host/object_pool.h"
#include "host/time.h"
#include "host/timers.h"
#include "test_support.h"

namespace lr {
namespace {

// The text is taken by value, so it lives in the coroutine until it resumes. `out` is only a
// reference, so the vector must outlive the sequence; the fixture's notes_ does.
Sequence noteAfter(std::vector<std::string>& out, double until, std::string what) {
    co_await Wait{until};
    out.push_back(std::move(what));
}

class TimersTest : public test::GameFixture {
  protected:
    // Members are built in this order, and timers_ is given pool_ and time_, so it has to stay
    // below both.
    ObjectPool pool_{game(), [](uint32_t, ObjectData&) {}};
    Time time_;
    Timers timers_{pool_, time_};
    std::vector<std::string> notes_;

    uint32_t make() {
        const uint32_t i = pool_.take();
        pool_.roots().push_back(i);
        return i;
    }
    SceneObject owner(uint32_t i) { return pool_.handle(i, pool_.at(i).gen); }
    bool alive(uint32_t i, uint32_t gen) { return pool_.data(i, gen) != nullptr; }
    /// One frame's timers at `clock`, then the frame's removals.
    void frameAt(double clock) {
        time_.clock = clock;
        timers_.runSequences();
        timers_.runScheduled();
        timers_.runDelayedRemovals();
        // Repeats until nothing is pending, so a removal asked for while a batch is destroyed
        // still goes in this frame.
        while (pool_.removalsPending()) {
            for (uint32_t i : pool_.nextBatch())
                pool_.destroyTree(i);
            pool_.tidy();
        }
        // Comes after the destruction, so a sequence whose object went this frame is already out
        // of the count when frameAt returns.
        timers_.dropEnded(pool_.takeRemovedMark());
    }
};

TEST_F(TimersTest, ADueRemovalGoesWithTheFrameAndALaterRequestDoesNotPostponeIt) {
    const uint32_t a = make();
    const uint32_t gen = pool_.at(a).gen;
    timers_.removeAfter(a, 1.0);
    // The clock has not moved between the two requests, so they ask for 1.0 and 5.0, and the
    // earlier time stands.
    timers_.removeAfter(a, 5.0);
    frameAt(0.5);
    EXPECT_TRUE(alive(a, gen));
    frameAt(1.0);
    EXPECT_FALSE(alive(a, gen));
}

TEST_F(TimersTest, AnEarlierRequestBringsAPendingRemovalForward) {
    const uint32_t a = make();
    const uint32_t gen = pool_.at(a).gen;
    timers_.removeAfter(a, 5.0);
    timers_.removeAfter(a, 1.0);
    frameAt(1.0);
    EXPECT_FALSE(alive(a, gen));
}

TEST_F(TimersTest, SequencesAndScheduledCallsEndWithTheirObject) {
    const uint32_t keeper = make();
    const uint32_t leaver = make();
    int calls = 0;
    timers_.start(owner(keeper), noteAfter(notes_, 1.0, "keeper"));
    timers_.start(owner(leaver), noteAfter(notes_, 1.0, "leaver"));
    // First due at 0.25 and then every 0.25, so the single frame at 0.5 owes two calls, for 0.25
    // and 0.5.
    timers_.scheduleRepeating(owner(leaver), 0.25, 0.25, [&] { ++calls; });
    frameAt(0.5);
    EXPECT_EQ(calls, 2);
    // Asked for at clock 0.5, so it is due at 0.6. The next repeat would be due at 0.75, which is
    // why calls stays at 2.
    timers_.removeAfter(leaver, 0.1);
    frameAt(0.6);
    EXPECT_EQ(timers_.runningSequenceCount(), 1u) << "the leaver's sequence went with it";
    frameAt(2.0);
    EXPECT_EQ(notes_, std::vector<std::string>{"keeper"});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(timers_.runningSequenceCount(), 0u) << "an ended sequence leaves";
}

} // namespace
} // namespace lr
