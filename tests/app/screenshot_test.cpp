// Headless screenshots: a small scene is drawn with the software renderer, the PNG is read
// back and known objects are looked for at the pixels the camera projects them to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include "app/sdl/render.h"
#include "test_support.h"

namespace lr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Compares single pixels of a drawn frame with expected colours, channels running from 0 to 255
// here and from 0 to 1 in the scenes. Most tests follow one path: helpers build the scene as JSON,
// the fixture's game loads it, run() steps it, and shoot() draws it to a temporary file and
// returns the decoded pixels. World points are turned into screen points by the fixture's
// screenOf, while the UI tests work out screen points themselves, with y counted up from the
// bottom. The last test runs the command line program in place of the fixture's game and reads its
// files with the same reader.
struct Rgb {
    int r, g, b;
};

/// A PNG read back into memory; pixels are looked up by game screen point (y up).
class Png {
  public:
    // A file that can't be loaded or converted leaves a picture of 0 x 0 with no pixels and
    // reports nothing, so a caller that isn't sure of the file must check the size before it calls
    // at().
    explicit Png(const fs::path& file) {
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        if (!raw) return;
        // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which is what
        // at() relies on. The loaded surface is freed before the result is tested, so the early
        // return leaks nothing.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s) return;
        w_ = s->w;
        h_ = s->h;
        px_.resize(static_cast<size_t>(w_ * h_ * 4));
        // Copied row by row because a surface's pitch may be larger than the four bytes per pixel
        // of its width.
        for (int y = 0; y < h_; ++y)
            std::memcpy(&px_[static_cast<size_t>(y * w_ * 4)],
                        static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                        static_cast<size_t>(w_ * 4));
        SDL_FreeSurface(s);
    }
    int width() const { return w_; }
    int height() const { return h_; }
    // The point must lie inside the picture. Rows are stored from the top, so on a height of 1920
    // a screen y of 0 reads row 1919 and a y of 1919 reads row 0; fractions are cut off.
    Rgb at(vec2 screen) const {
        int x = static_cast<int>(screen.x), y = h_ - 1 - static_cast<int>(screen.y);
        const uint8_t* p = &px_[static_cast<size_t>((y * w_ + x) * 4)];
        return {p[0], p[1], p[2]};
    }

  private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 3) {
    // The tolerance is inclusive and applies to each channel by itself: with 3, (252, 0, 0) still
    // passes for red and (251, 0, 0) does not.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << got.r << ", " << got.g << ", " << got.b << "), wanted (" << want.r
           << ", " << want.g << ", " << want.b << ")";
}

constexpr Rgb kBackground{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};

// The camera shows 10 world units of height: 192 pixels per unit on a 1080 x 1920 screen.
json camera() {
    // A size of 5 is half the visible height. On the 1080 x 1920 screen the width is 1080 / 192 =
    // 5.625 units, so x is in view from about -2.8 to 2.8, and a unit square at x = 2 or -2 fits
    // whole.
    return {{"name", "Camera"},
            {"position", {0, 0, -10}},
            {"camera", {{"size", 5}, {"background", {0, 0, 1, 1}}}}};
}
// `at` is the centre, so the square reaches half a unit to each side; `colour` is red, green, blue
// and alpha.
json square(const std::string& name, vec2 at, std::vector<float> colour, int order = 0) {
    return {{"name", name},
            {"position", {at.x, at.y, 0}},
            {"sprite", {{"colour", colour}, {"size", {1, 1}}, {"order", order}}}};
}
// `objects` must be a JSON array, since inserting at an iterator throws for other kinds. A scene
// with nothing but the camera therefore passes json::array(), because empty braces would make a
// null.
json scene(json objects) {
    objects.insert(objects.begin(), camera());
    return {{"name", "shots"}, {"objects", objects}};
}

class Screenshot : public test::GameFixture {
  protected:
    Png shoot() {
        // The process id separates test processes that run at once, the counter the shots of one
        // test.
        fs::path file = fs::temp_directory_path() / ("lanerush-shot-" + std::to_string(::getpid()) +
                                                     "-" + std::to_string(++count_) + ".png");
        std::string error;
        EXPECT_TRUE(writeScreenshot(game(), file, &error)) << error;
        // The pixels are copied into memory here, so the file can be removed before a test looks
        // at them.
        Png png(file);
        fs::remove(file);
        return png;
    }
    Rgb pixelOfWorld(const Png& png, vec2 world) { return png.at(screenOf({world.x, world.y, 0})); }
    int count_ = 0;
};

TEST_F(Screenshot, HasTheScreenSizeAndTheCameraBackground) {
    for (vec2 screen : {vec2{1080, 1920}, vec2{540, 960}, vec2{800, 600}}) {
        makeGame(1, screen);
        load(scene(json::array()));
        run();
        Png png = shoot();
        EXPECT_EQ(png.width(), static_cast<int>(screen.x));
        EXPECT_EQ(png.height(), static_cast<int>(screen.y));
        EXPECT_TRUE(near(png.at(screen / 2.0f), kBackground));
        // A point next to the corner shows that the background fills the screen to its edge, also
        // on the wide 800 x 600 one.
        EXPECT_TRUE(near(png.at({1, 1}), kBackground));
    }
}

TEST_F(Screenshot, SpritesAppearWhereTheCameraProjectsThem) {
    load(scene({square("Red", {-2, 3}, {1, 0, 0, 1}), square("Green", {2, -3}, {0, 1, 0, 1})}));
    run();
    Png png = shoot();
    EXPECT_TRUE(near(pixelOfWorld(png, {-2, 3}), kRed));
    // The red square's left edge is at x = -2.5. The points at -2.45 and -2.55 lie 0.05 units, or
    // about 10 pixels, to either side of it.
    EXPECT_TRUE(near(pixelOfWorld(png, {-2.45f, 3.45f}), kRed)); // inside the corner
    EXPECT_TRUE(near(pixelOfWorld(png, {-2.55f, 3}), kBackground));
    EXPECT_TRUE(near(pixelOfWorld(png, {2, -3}), kGreen));
    EXPECT_TRUE(near(pixelOfWorld(png, {2, -3.55f}), kBackground));
}

TEST_F(Screenshot, TheCameraMovesTheView) {
    json cam = camera();
    cam["position"] = {3, 1, -10};
    // The list is put together by hand because scene() would add the default camera as well.
    load({{"name", "shots"}, {"objects", {cam, square("Red", {3, 1}, {1, 0, 0, 1})}}});
    run();
    Png png = shoot();
    EXPECT_TRUE(near(png.at({540, 960}), kRed));
    // One unit left of the centre is 192 pixels, past the 96 that half the square covers.
    EXPECT_TRUE(near(png.at({540 - 192, 960}), kBackground));
}

// Which of two overlapping squares shows: draw order first, then scene order.
struct OrderCase {
    int firstOrder, secondOrder;
    Rgb shown;
};
TEST_F(Screenshot, DrawOrderThenSceneOrderDecideWhatIsOnTop) {
    // The case {2, 1} tells the two rules apart: the first square wins by its order although the
    // second comes later in the scene. With equal orders, 0 or 5, the later one shows, and -1 goes
    // below 0.
    for (auto c :
         std::vector<OrderCase>{{0, 0, kGreen}, {2, 1, kRed}, {-1, 0, kGreen}, {5, 5, kGreen}}) {
        makeGame();
        load(scene({square("First", {0, 0}, {1, 0, 0, 1}, c.firstOrder),
                    square("Second", {0, 0}, {0, 1, 0, 1}, c.secondOrder)}));
        run();
        EXPECT_TRUE(near(pixelOfWorld(shoot(), {0, 0}), c.shown))
            << c.firstOrder << " vs " << c.secondOrder;
    }
}

TEST_F(Screenshot, HiddenAndInactiveSpritesAreNotDrawn) {
    json hidden = square("Hidden", {-2, 0}, {1, 0, 0, 1});
    hidden["sprite"]["visible"] = false;
    json off = square("Off", {2, 0}, {1, 0, 0, 1});
    json parent = {{"name", "Parent"},
                   {"active", false},
                   {"children", {square("Child", {0, 2}, {1, 0, 0, 1})}}};
    load(scene({hidden, off, parent}));
    // This object is loaded active and switched off afterwards, unlike the parent, which is
    // inactive in the scene itself and takes its child with it.
    obj("Off").setActive(false);
    run();
    Png png = shoot();
    for (vec2 at : {vec2{-2, 0}, vec2{2, 0}, vec2{0, 2}})
        EXPECT_TRUE(near(pixelOfWorld(png, at), kBackground));
}

TEST_F(Screenshot, AlphaBlendsOverWhatIsBelow) {
    load(scene({square("Half", {0, 0}, {1, 0, 0, 0.5f}), square("Clear", {2, 0}, {1, 0, 0, 0})}));
    run();
    Png png = shoot();
    // Half of 255 is 127.5, so red over blue may round either way in both channels; the tolerance
    // takes up the difference.
    EXPECT_TRUE(near(pixelOfWorld(png, {0, 0}), {128, 0, 127}, 3));
    EXPECT_TRUE(near(pixelOfWorld(png, {2, 0}), kBackground));
}

TEST_F(Screenshot, RotationAndTheParentsScaleShapeTheSprite) {
    json bar = {{"name", "Bar"},
                {"rotation", 90},
                {"sprite", {{"colour", {1, 0, 0, 1}}, {"size", {2, 0.2}}}}};
    json big = {{"name", "Big"},
                {"position", {-1.5, -2, 0}},
                {"scale", 2},
                {"children", {square("Child", {0, 0}, {0, 1, 0, 1})}}};
    // Turned by 90 degrees, the 2 x 0.2 bar covers y from -1 to 1 and x from -0.1 to 0.1. The
    // child doubles to 2 x 2 around (-1.5, -2), so it covers x from -2.5 to -0.5 and y from -3 to
    // -1; at its plain size it would not reach (-2.4, -1.1).
    load(scene({bar, big}));
    run();
    Png png = shoot();
    EXPECT_TRUE(near(pixelOfWorld(png, {0, 0.8f}), kRed));        // the bar stands upright
    EXPECT_TRUE(near(pixelOfWorld(png, {0.8f, 0}), kBackground)); // and no longer lies flat
    EXPECT_TRUE(near(pixelOfWorld(png, {-2.4f, -1.1f}), kGreen)); // twice the size of a square
    EXPECT_TRUE(near(pixelOfWorld(png, {-1.5f, -3.1f}), kBackground));
}

TEST_F(Screenshot, AMissingPictureDrawsAPlainRectangle) {
    json s = square("Lost", {0, 0}, {0, 1, 0, 1});
    s["sprite"]["picture"] = "no_such_picture";
    load(scene({s}));
    run();
    EXPECT_TRUE(near(pixelOfWorld(shoot(), {0, 0}), kGreen));
}

// All three channels must be bright, so the blue background doesn't count as a line.
bool isLaneLine(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }

// The road picture has dashed lane lines, four dashes to its height; scrolling it by half a
// dash period puts gaps where the dashes were.
TEST_F(Screenshot, TheTextureOffsetScrollsThePicture) {
    // Four dashes make a period of 0.25 of the picture, so 0.125 is half a period. 1.125 and
    // -0.875 are the same shift plus or minus one whole picture, and must look the same because
    // the picture repeats.
    for (float offset : {0.0f, 0.125f, 1.125f, -0.875f}) {
        makeGame();
        json road = {
            {"name", "Road"},
            {"sprite", {{"picture", "road"}, {"size", {3, 10}}, {"textureOffset", {0, offset}}}}};
        load(scene({road}));
        run();
        Png png = shoot();
        const float laneX = 540; // the dashed line between the two middle lanes
        bool shifted = offset != 0.0f;
        // The road's 10 units fill the 1920 pixels, so a period is 480 pixels. The two points are
        // 240 apart, half a period: when one is on a dash, the other is in a gap.
        EXPECT_EQ(isLaneLine(png.at({laneX, 1200})), !shifted) << "offset " << offset;
        EXPECT_EQ(isLaneLine(png.at({laneX, 960})), shifted) << "offset " << offset;
    }
}

TEST_F(Screenshot, UiImagesSitOnTheCanvasScaledToTheScreen) {
    json canvas = {{"name", "Canvas"},
                   {"ui", true},
                   {"children",
                    {{{"name", "Box"},
                      {"position", {300, -500}},
                      {"image", {{"colour", {1, 0, 0, 1}}, {"size", {200, 100}}}}}}}};
    for (vec2 screen : {vec2{1080, 1920}, vec2{540, 960}}) {
        makeGame(1, screen);
        load(scene({canvas}));
        run();
        Png png = shoot();
        // The canvas is laid out for a width of 1080, with positions counted from the middle of
        // the screen. At 540 x 960 the factor is 0.5 and the box's centre is (270 + 150, 480 -
        // 250) = (420, 230).
        float k = screen.x / 1080;
        vec2 centre = screen / 2.0f + vec2{300, -500} * k;
        EXPECT_TRUE(near(png.at(centre), kRed));
        // The box reaches 100 to the side and 50 up from its centre: (95, 45) is just inside a
        // corner, while 110 across and 60 up are outside.
        EXPECT_TRUE(near(png.at(centre + vec2{95, 45} * k), kRed));
        EXPECT_TRUE(near(png.at(centre + vec2{110, 0} * k), kBackground));
        EXPECT_TRUE(near(png.at(centre + vec2{0, 60} * k), kBackground));
    }
}

// Counts the pixels of a region that are closer to the label's colour than to the background.
int inkIn(const Png& png, vec2 from, vec2 to) {
    // `from` is included and `to` is not, so a region may end at the screen's width of 1080
    // without reading past the last column.
    int n = 0;
    for (float y = from.y; y < to.y; y += 1)
        for (float x = from.x; x < to.x; x += 1) {
            Rgb p = png.at({x, y});
            if (p.r > 128 && p.b < 128) ++n;
        }
    return n;
}

TEST_F(Screenshot, LabelsShowTheirTextInTheirColourInsideTheirBox) {
    json canvas = {
        {"name", "Canvas"},
        {"ui", true},
        {"children",
         {{{"name", "Score"},
           {"position", {0, 400}},
           {"label",
            {{"text", "12345"}, {"colour", {1, 0, 0, 1}}, {"fontSize", 80}, {"size", {600, 100}}}}},
          {{"name", "Empty"},
           {"position", {0, -400}},
           {"label", {{"text", ""}, {"fontSize", 80}}}}}}};
    load(scene({canvas}));
    run();
    Png png = shoot();
    // The label sits 400 above the middle of the screen, and its 600 x 100 box reaches 300 and 50
    // from there. The second region starts 10 pixels above the box; the third takes in the empty
    // label's place at y = 960 - 400 = 560.
    vec2 c{540, 960 + 400};
    EXPECT_GT(inkIn(png, c - vec2{300, 50}, c + vec2{300, 50}), 500);
    EXPECT_EQ(inkIn(png, c + vec2{-300, 60}, c + vec2{300, 200}), 0);
    EXPECT_EQ(inkIn(png, {0, 0}, {1080, 900}), 0);
}

// Returns the directory, not the file, so that pictures can be written next to the scene; the
// caller removes it.
fs::path writeTempScene(const json& s) {
    fs::path dir =
        fs::temp_directory_path() / ("lanerush-shot-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "shots.json") << s.dump();
    return dir;
}

// The command line's screenshots: one file per --at frame, named after it.
TEST_F(Screenshot, TheRunCommandWritesOnePictureForEachFrameAsked) {
    fs::path dir = writeTempScene(scene({square("Red", {0, 0}, {1, 0, 0, 1})}));
    std::string cmd = std::string(LANERUSH_BINARY) + " run " + (dir / "shots.json").string() +
                      " --frames 3 --screen 540x960 --screenshot " + (dir / "frame.png").string() +
                      " --at 1 3";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* name : {"frame-1.png", "frame-3.png"}) {
        Png png(dir / name);
        EXPECT_EQ(png.width(), 540) << name;
        EXPECT_EQ(png.height(), 960) << name;
        // A picture that could not be read has no pixels to look up, so the colour is checked only
        // once the width is right.
        if (png.width() == 540) {
            EXPECT_TRUE(near(png.at({270, 480}), kRed));
        }
    }
    // Frame 2 was run but not asked for, so it must leave no file.
    EXPECT_FALSE(fs::exists(dir / "frame-2.png"));
    fs::remove_all(dir);
}

} // namespace
} // namespace lr
