// Drawing with the shipped art: every shipped scene draws a few frames with the software
// renderer and asks for no picture that art/ lacks; the drawing effects (a pickup's pop and
// points, a crash's flash and shake, stars coming in one by one, a held button) play over the
// state the rules produce and settle again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/sdl/render.h"
#include "core/level_score.h"
#include "test_support.h"

namespace lr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Rgb {
    int r, g, b;
};

/// The pixels of the camera's last drawing, looked up by game screen point (y up).
class Pixels {
  public:
    explicit Pixels(ScreenshotCamera& camera, vec2 screen) : w_(int(screen.x)), h_(int(screen.y)) {
        std::string error;
        EXPECT_TRUE(camera.draw(&error)) << error;
        px_.resize(size_t(w_ * h_ * 4));
        SDL_Surface* s = camera.surface();
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        for (int y = 0; y < h_; ++y)
            std::memcpy(&px_[size_t(y * w_ * 4)], static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                        size_t(w_ * 4));
        SDL_FreeSurface(c);
    }
    Rgb at(vec2 p) const {
        int x = int(p.x), y = h_ - 1 - int(p.y);
        const uint8_t* q = &px_[size_t((y * w_ + x) * 4)];
        return {q[0], q[1], q[2]};
    }
    /// Pixels in the box [from, to) for which `pred` holds.
    template <class P> int count(vec2 from, vec2 to, P pred) const {
        int n = 0;
        for (float y = from.y; y < to.y; ++y)
            for (float x = from.x; x < to.x; ++x)
                n += pred(at({x, y}));
        return n;
    }
    /// The mean screen point of the pixels for which `pred` holds.
    template <class P> vec2 centroid(P pred) const {
        vec2 sum{0, 0};
        int n = 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (pred(at({float(x), float(y)}))) sum += vec2(float(x), float(y)), ++n;
        return n ? sum / float(n) : vec2(-1, -1);
    }

  private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

bool gold(Rgb p) { return p.r > 200 && p.g > 160 && p.b < 100; }
bool red(Rgb p) { return p.r > 150 && p.g < 60 && p.b < 60; }

// ---------------------------------------------------------------- every shipped scene

std::vector<std::string> shippedScenes() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(fs::path(LANERUSH_SOURCE_DIR) / "scenes"))
        if (e.path().extension() == ".json" && e.path().stem() != "build" &&
            e.path().stem() != "links")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedScene : public test::GameFixture, public ::testing::WithParamInterface<std::string> {};

// The frames drawn: the first, one a second in (traffic and pickups on the road) and one three
// seconds in; the drawing follows every frame between them.
TEST_P(ShippedScene, DrawsWithEveryPictureItAsksFor) {
    const vec2 screen{270, 480};
    makeGame(1, screen);
    loadNamed(GetParam());
    ScreenshotCamera camera(game());
    ASSERT_NE(camera.cache(), nullptr);
    size_t files = 0;
    for (auto& e : fs::directory_iterator(fs::path(LANERUSH_SOURCE_DIR) / "art"))
        files += e.path().extension() == ".png";
    EXPECT_EQ(camera.cache()->pictureCount(), files) << "a picture of art/ does not load";
    std::string error;
    for (int f = 1; f <= 180; ++f) {
        run();
        camera.observe();
        if (f == 1 || f == 60 || f == 180) {
            ASSERT_TRUE(camera.draw(&error)) << error;
        }
    }
    for (auto& name : camera.cache()->missingPictures())
        ADD_FAILURE() << GetParam() << " draws the picture \"" << name << "\", not in art/";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedScene, ::testing::ValuesIn(shippedScenes()),
                         [](const auto& info) { return info.param; });

// ---------------------------------------------------------------- the drawing effects

json camera() {
    return {{"name", "Camera"},
            {"position", {0, 0, -10}},
            {"camera", {{"size", 5}, {"background", {0, 0, 0, 1}}}}};
}
json scene(json objects) {
    objects.insert(objects.begin(), camera());
    return {{"name", "effects"}, {"objects", objects}};
}
json car() {
    return {{"name", "Player"},
            {"tag", "Buzz"},
            {"position", {0, -3, 0}},
            {"sprite", {{"colour", {1, 0, 0, 1}}, {"size", {0.5f, 0.9f}}}},
            {"body", {{"type", "dynamic"}, {"gravityScale", 0}, {"mass", 1000}}},
            {"box", {{"size", {0.5f, 0.9f}}}},
            {"behaviours", json::array({{{"type", "emtiaz"}}})}};
}

class DrawingEffects : public test::GameFixture {
  protected:
    static constexpr vec2 kScreen{540, 960};
    void SetUp() override { makeGame(1, kScreen); }
    /// Starts the level's state as a level in play has it.
    void inPlay() {
        auto& ui = game().shared<UIManagerState>();
        ui.sa = 6;
        ui.leadernumber = 3;
    }
    /// Runs frames, the camera following each one.
    void play(ScreenshotCamera& camera, int frames) {
        for (int i = 0; i < frames; ++i) {
            run();
            camera.observe();
        }
    }
    Pixels shot(ScreenshotCamera& camera) { return Pixels(camera, kScreen); }
    vec2 onScreen(vec2 world) { return screenOf({world.x, world.y, 0}); }
};

// A gem comes down onto the car; the contact through the physics adds its points. From then on
// the gem grows and fades where it was taken, and "+1000" in gold rises above the car and is
// gone within a second.
TEST_F(DrawingEffects, APickedUpGemPopsAndItsPointsFloatUp) {
    json gem = {{"name", "Gem"},
                {"tag", "emtiaz"},
                {"position", {0, -1.8f, 0}},
                {"sprite", {{"picture", "gem1"}, {"size", {0.4f, 0.4f}}}},
                {"body", {{"type", "dynamic"}, {"gravityScale", 0}, {"mass", 0.05f}}},
                {"box", {{"size", {0.4f, 0.4f}}}},
                {"behaviours", json::array({{{"type", "Moveritems"}, {"s", -0.05f}}})}};
    load(scene({car(), gem}));
    inPlay();
    ScreenshotCamera camera(game());
    const vec2 above = onScreen({0, -3}) + vec2(-120, 20), aboveEnd = above + vec2(240, 200);
    int frames = 0;
    int goldBefore = 0;
    while (game().shared<UIManagerState>().score.get() == 0 && frames < 120) {
        goldBefore = shot(camera).count(above, aboveEnd, gold);
        play(camera, 1);
        ++frames;
    }
    ASSERT_EQ(game().shared<UIManagerState>().score.get(), 1000) << "the gem never reached the car";
    EXPECT_EQ(goldBefore, 0) << "points before the pickup";
    play(camera, 2);
    EXPECT_GT(shot(camera).count(above, aboveEnd, gold), 50) << "no \"+1000\" above the car";
    play(camera, 60);
    EXPECT_EQ(shot(camera).count(above, aboveEnd + vec2(0, 200), gold), 0)
        << "the points are still up a second later";
}

// A crash (the level's result falling from in play to lost) flashes the screen and shakes the
// world; a moment later the picture is the one from before the crash.
TEST_F(DrawingEffects, ACrashFlashesAndShakesThenSettles) {
    json marker = {{"name", "Marker"},
                   {"position", {1.5f, 2, 0}},
                   {"sprite", {{"colour", {1, 0, 0, 1}}, {"size", {1, 1}}}}};
    load(scene({marker}));
    inPlay();
    ScreenshotCamera camera(game());
    play(camera, 2);
    const vec2 corner{20, 20};
    Pixels before = shot(camera);
    ASSERT_EQ(before.at(corner).r + before.at(corner).g + before.at(corner).b, 0);
    game().shared<UIManagerState>().sa = 0;
    play(camera, 1);
    Pixels flash = shot(camera);
    EXPECT_GT(flash.at(corner).r, 60) << "no flash";
    play(camera, 2);
    vec2 moved = shot(camera).centroid(red) - before.centroid(red);
    EXPECT_GT(glm::length(moved), 2.0f) << "the world did not shake";
    play(camera, 40);
    Pixels after = shot(camera);
    EXPECT_EQ(after.at(corner).r + after.at(corner).g + after.at(corner).b, 0);
    EXPECT_LT(glm::length(after.centroid(red) - before.centroid(red)), 0.01f);
}

// Three earned stars shown at once on a panel come in one after another: at first only the
// first grows in, a second later all three stand.
TEST_F(DrawingEffects, EarnedStarsComeInOneByOne) {
    json stars = json::array();
    for (int i = 0; i < 3; ++i)
        stars.push_back({{"name", "Star" + std::to_string(i + 1)},
                         {"position", {-300 + 300 * i, 0}},
                         {"image", {{"picture", "star_on"}, {"size", {200, 200}}}}});
    json panel = {{"name", "Panel"}, {"active", false}, {"children", stars}};
    load(scene({{{"name", "Canvas"}, {"ui", true}, {"children", json::array({panel})}}}));
    ScreenshotCamera camera(game());
    play(camera, 1);
    obj("Canvas/Panel").setActive(true);
    play(camera, 10);
    auto starAt = [&](const Pixels& p, int i) {
        vec2 c = kScreen / 2.0f + vec2(-150 + 150 * i, 0);
        return p.count(c - vec2(30, 30), c + vec2(30, 30), gold);
    };
    Pixels early = shot(camera);
    EXPECT_GT(starAt(early, 0), 100) << "the first star is not in";
    EXPECT_EQ(starAt(early, 1), 0) << "the second star came in with the first";
    EXPECT_EQ(starAt(early, 2), 0) << "the third star came in with the first";
    play(camera, 60);
    Pixels later = shot(camera);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(starAt(later, i), 100) << "star " << i + 1 << " is not in a second later";
}

// A button's image is darker while a finger holds it, and its own colour again once let go.
TEST_F(DrawingEffects, AHeldButtonIsDarker) {
    json button = {{"name", "Button"},
                   {"image", {{"colour", {1, 1, 1, 1}}, {"size", {300, 120}}}},
                   {"button", json::object()}};
    load(scene({{{"name", "Canvas"}, {"ui", true}, {"children", json::array({button})}}}));
    ScreenshotCamera camera(game());
    const vec2 centre = kScreen / 2.0f;
    play(camera, 1);
    EXPECT_EQ(shot(camera).at(centre).r, 255);
    game().input().touchDown(0, centre);
    play(camera, 1);
    const int held = shot(camera).at(centre).r;
    EXPECT_LT(held, 200);
    EXPECT_GT(held, 120);
    game().input().touchUp(0, centre);
    play(camera, 2);
    EXPECT_EQ(shot(camera).at(centre).r, 255);
}

// A picture on a sprite turned a quarter turns with it: a car turned to face left has its
// headlights at its left end, none at its top (the software renderer once drew such a quad as
// an upright copy of the picture).
TEST_F(DrawingEffects, APictureTurnedAQuarterTurnsWithItsSprite) {
    json car = {
        {"name", "Car"}, {"rotation", 90}, {"sprite", {{"picture", "car2"}, {"size", {1, 2}}}}};
    load(scene({car}));
    ScreenshotCamera camera(game());
    play(camera, 1);
    Pixels p = shot(camera);
    auto lights = [](Rgb c) { return c.r > 220 && c.g > 200 && c.b > 120 && c.b < 200; };
    const vec2 left = onScreen({-1, 0}), top = onScreen({0, 0.5f});
    EXPECT_GT(p.count(left - vec2(4, 40), left + vec2(30, 40), lights), 20)
        << "no headlights at the front, to the left";
    EXPECT_EQ(p.count(top - vec2(40, 30), top + vec2(40, 4), lights), 0)
        << "headlights at the top: the picture did not turn";
}

} // namespace
} // namespace lr
