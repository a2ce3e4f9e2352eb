// Where the window opens on displays of every size: the largest portrait window of the game's
// shape, a size asked for made smaller until it fits, never above the usable area's top.
#include <gtest/gtest.h>

#include <vector>

#include "app/window_fit.h"

namespace lr {
namespace {

constexpr vec2 kScreen{1080, 1920};

struct FitCase {
    const char* what;
    WindowRect usable;
    int wantW, wantH, frameTop, frameBottom;
    WindowRect expected;
};

TEST(WindowFit, TheWindowFitsTheUsableDisplay) {
    const std::vector<FitCase> cases = {
        // A 1366 × 768 laptop with a 28-pixel panel on top: the default 540 × 960 did not fit
        // and opened at y = −96; now the largest 9 × 16 window fills the height below the panel.
        {"laptop, largest", {0, 28, 1366, 740}, 0, 0, 0, 0, {475, 28, 416, 740}},
        {"laptop, 540 × 960 asked", {0, 28, 1366, 740}, 540, 960, 0, 0, {475, 28, 416, 740}},
        {"laptop with a title bar", {0, 28, 1366, 740}, 0, 0, 30, 0, {483, 58, 399, 710}},
        {"full HD, a size that fits stays",
         {0, 0, 1920, 1050},
         540,
         960,
         0,
         0,
         {690, 45, 540, 960}},
        {"full HD, largest", {0, 0, 1920, 1050}, 0, 0, 0, 0, {665, 0, 590, 1050}},
        // A landscape size asked for keeps its own shape as it shrinks.
        {"wide window on a small display", {0, 0, 800, 480}, 1000, 600, 0, 0, {0, 0, 800, 480}},
        {"a phone-sized display", {0, 0, 320, 480}, 0, 0, 0, 0, {25, 0, 270, 480}},
        // A second display to the right and below: the window lands on it, not at 0, 0.
        {"second display", {1920, 200, 1080, 1920}, 0, 0, 0, 0, {1920, 200, 1080, 1920}},
        {"a display smaller than any window", {0, 0, 60, 60}, 0, 0, 0, 0, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) {
        WindowRect r = fitWindow(c.usable, c.wantW, c.wantH, kScreen, c.frameTop, c.frameBottom);
        EXPECT_EQ(r, c.expected) << c.what << ": " << r.x << "," << r.y << " " << r.w << "×" << r.h;
        EXPECT_GE(r.y, c.usable.y + c.frameTop) << c.what;
        EXPECT_GE(r.x, c.usable.x) << c.what;
    }
}

TEST(WindowFit, TheLargestWindowKeepsTheGamesShape) {
    for (WindowRect usable : {WindowRect{0, 0, 1366, 768}, WindowRect{0, 24, 2560, 1416},
                              WindowRect{0, 0, 768, 1366}}) {
        WindowRect r = fitWindow(usable, 0, 0, kScreen);
        EXPECT_LE(r.w, usable.w);
        EXPECT_LE(r.h, usable.h);
        EXPECT_NEAR(static_cast<double>(r.w) / r.h, 9.0 / 16.0, 0.005) << usable.w;
        // Largest: one side of the window is the usable area's (within a pixel of rounding).
        EXPECT_TRUE(r.h >= usable.h - 1 || r.w >= usable.w - 1) << usable.w;
    }
}

} // namespace
} // namespace lr
