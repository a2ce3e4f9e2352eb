// The autopilot stops scoring a plan once it can no longer beat the best one found so far.
// That must never change a choice: a level played that way gives, frame by frame, the same
// input as when every plan is scored to the end.
#include <string>

#include "app/autopilot.h"
#include "app/recording.h"
#include "app/setup.h"
#include "test_support.h"

namespace lr::test {
namespace {

struct Played {
    PlayResult result;
    std::string input;
};

Played play(int level, bool exhaustive) {
    const std::string file =
        std::string(LANERUSH_SOURCE_DIR) + "/scenes/level" + std::to_string(level) + ".json";
    InputRecorder recorder;
    AutopilotOptions options;
    options.exhaustive = exhaustive;
    options.recorder = &recorder;
    Played p;
    p.result = playLevel(file, defaultSceneDirs(), options);
    p.input = recorder.text(p.result.frames, "");
    return p;
}

class AutopilotSearch : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotSearch, GivingUpOnPlansThatCannotWinChangesNoChoice) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "scoring every plan to the end takes minutes a level under the sanitizers";
#endif
    const Played quick = play(GetParam(), false), full = play(GetParam(), true);
    ASSERT_GT(full.result.frames, 0u);
    EXPECT_EQ(quick.result.won, full.result.won);
    EXPECT_EQ(quick.result.stars, full.result.stars);
    EXPECT_EQ(quick.result.score, full.result.score);
    EXPECT_EQ(quick.result.frames, full.result.frames);
    EXPECT_EQ(quick.input, full.input);
}

// A level of each steering: finger, joystick, axes, screen halves, finger with shots. On
// level58 plans with different first goals cost exactly the same, so a tie settled out of the
// candidates' order shows there.
INSTANTIATE_TEST_SUITE_P(OneLevelOfEachSteering, AutopilotSearch,
                         ::testing::Values(1, 31, 46, 58, 61, 76));

} // namespace
} // namespace lr::test
