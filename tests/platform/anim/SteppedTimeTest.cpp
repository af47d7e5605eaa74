/*
 * Steps a SteppedTime by hand and counts its calls, to show that it updates only when the next
 * change is due and reports the time left until then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/anim/SteppedTime.h"

namespace {

// A picture that changes every quarter second over two seconds.
TEST(SteppedTime, UpdatesOnlyAtItsChangesAndTellsTheWaitInBetween) {
    std::vector<double> updates;
    int completed = 0;
    // For e = 0.016 the next change is (0 + 1) * 0.25 = 0.25. The 1e-9 keeps a time a hair under a
    // boundary from yielding that boundary again.
    plat::SteppedTime t(
        2.0, 0.0, [](double e) { return (std::floor(e / 0.25 + 1e-9) + 1) * 0.25; },
        [&](double e) { updates.push_back(e); }, [&] { ++completed; });
    EXPECT_EQ(*t.quietTime(), 0.0);  // the start shows on the first frame
    t.advanceTime(0.016);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_NEAR(*t.quietTime(), 0.25 - 0.016, 1e-9);
    for (int i = 0; i < 10; ++i) t.advanceTime(0.016);  // frames in between change nothing
    EXPECT_EQ(updates.size(), 1u);
    // Eleven steps of 0.016 plus 0.1 make 0.276, just past the change at 0.25.
    t.advanceTime(0.1);
    EXPECT_EQ(updates.size(), 2u);
    t.advanceTime(5);
    EXPECT_EQ(updates.back(), 2.0);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t.isComplete());
    EXPECT_FALSE(t.quietTime());
}

TEST(SteppedTime, AnOwnerGoneInItsUpdateIsNotCalledAgain) {
    auto owner = std::make_shared<int>(0);
    int asked = 0;
    plat::SteppedTime t(
        1.0, 0.0, [&](double e) { ++asked; return e + 0.1; }, [&](double) { owner.reset(); }, {},
        plat::LifeLink(std::weak_ptr<const void>(owner)));
    t.advanceTime(0.016);
    EXPECT_EQ(asked, 0);
    t.advanceTime(0.5);
    EXPECT_TRUE(t.finished());
}

}  // namespace
