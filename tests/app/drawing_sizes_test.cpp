// Drawing at every screen size: each shipped scene's first frame, and for a level its first
// frame with the game-over panel, drawn by SDL's software renderer (the screenshots' renderer,
// and the window's where no accelerated one exists) at phone sizes from small to large and on a
// landscape screen. Large pictures over a large screen once made that renderer read far outside
// the picture; here they draw, and the panel shows where it should. Then the triangles the
// drawing hands the renderer, checked against the renderer's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/sdl/quad_geometry.h"
#include "app/sdl/render.h"
#include "core/level_score.h"
#include "test_support.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

constexpr std::array<vec2, 4> kSizes{vec2{540, 960}, vec2{1080, 1920}, vec2{1440, 2560},
                                     vec2{1920, 1080}};

std::vector<std::string> shippedScenes() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(fs::path(LANERUSH_SOURCE_DIR) / "scenes"))
        if (e.path().extension() == ".json" && e.path().stem() != "build" &&
            e.path().stem() != "links")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

UIManager* referee(Game& game) {
    for (uint32_t i = 0; i < game.poolSize(); ++i) {
        const ObjectData& d = game.dataAt(i);
        if (d.alive && !d.isTemplate)
            if (auto* u = game.handle(i).get<UIManager>()) return u;
    }
    return nullptr;
}

/// A drawing as a few of its pixels, to compare frames.
std::vector<uint32_t> sample(SDL_Surface* s) {
    std::vector<uint32_t> out;
    if (SDL_LockSurface(s) != 0) return out;
    for (int y = 0; y < s->h; y += 16)
        for (int x = 0; x < s->w; x += 16)
            out.push_back(*reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4));
    SDL_UnlockSurface(s);
    return out;
}

/// The share of sampled pixels that differ between two drawings.
double changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return a.empty() ? 0 : static_cast<double>(n) / static_cast<double>(a.size());
}

/// One screen size: a game at that size plays every shipped scene in turn, as a player goes
/// from scene to scene, with one camera following it (the drawing keeps its pictures and texts
/// across scene loads, as the window's does).
class EveryScene : public test::GameFixture, public ::testing::WithParamInterface<vec2> {
  protected:
    void play(ScreenshotCamera& camera, int frames) {
        for (int i = 0; i < frames; ++i) {
            run();
            camera.observe();
        }
    }
    std::vector<uint32_t> draw(ScreenshotCamera& camera) {
        std::string error;
        EXPECT_TRUE(camera.draw(&error)) << error;
        return sample(camera.surface());
    }
};

TEST_P(EveryScene, DrawsItsFirstAndGameOverFrames) {
    makeGame(1, GetParam());
    ScreenshotCamera camera(game());
    ASSERT_NE(camera.cache(), nullptr) << SDL_GetError();
    for (const std::string& scene : shippedScenes()) {
        SCOPED_TRACE(scene);
        game().setTimeScale(1); // as the result panel's buttons leave it
        loadNamed(scene);
        play(camera, 1);
        const auto first = draw(camera);
        UIManager* level = referee(game());
        if (!level) continue;                   // a menu: no result panel
        game().shared<UIManagerState>().sa = 0; // a crash
        for (int i = 0; i < 3 && !level->gameover.activeInHierarchy(); ++i)
            play(camera, 1);
        ASSERT_TRUE(level->gameover.activeInHierarchy()) << "no game-over panel";
        // The panel covers much of the screen: the drawing went through to it.
        EXPECT_GT(changed(first, draw(camera)), 0.2) << "no panel drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryScene, ::testing::ValuesIn(kSizes), [](const auto& info) {
    return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
});

// ---------------------------------------------------------------- the triangles

/// The triangles of a picture of `texels` on a quad in a 1080 x 1920 output.
struct Cut {
    std::vector<QuadVertex> vertices;
    std::vector<int> indices;
    Cut(const Quad& q, int texels, float offsetU = 0) {
        Span us[2], vs[2];
        const int nu = wrapSpans(offsetU, us), nv = wrapSpans(0, vs);
        quadTriangles(q, {us, nu, vs, nv, texels}, {1080, 1920}, vertices, indices);
    }
    size_t triangles() const { return indices.size() / 3; }
    float area(size_t t) const {
        const vec2 a = vertices[size_t(indices[3 * t])].position,
                   b = vertices[size_t(indices[3 * t + 1])].position,
                   c = vertices[size_t(indices[3 * t + 2])].position;
        return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
};

struct QuadCase {
    const char* what;
    Quad q;
    int texels;
    size_t triangles; ///< exactly this many, or 0 for "more than two"
};

// What the software renderer can take: every triangle's texel coordinate times eight times its
// area below 2^31, and every corner within a reach of the output.
TEST(QuadTriangles, EveryTriangleStaysWithinTheRenderersBounds) {
    const std::vector<QuadCase> cases = {
        {"a small upright picture goes whole", {{100, 300}, {200, 0}, {0, -200}}, 512, 2},
        {"a small turned picture goes as a fan", {{100, 300}, {0, -200}, {-200, 0}}, 512, 4},
        {"a plain colour over the screen goes whole", {{0, 1920}, {1080, 0}, {0, -1920}}, 0, 2},
        {"the result panel of a large screen is cut", {{90, 1610}, {900, 0}, {0, -1300}}, 512, 0},
        {"a picture far larger than the screen is cut",
         {{-1e6f, 1e6f}, {2e6f, 0}, {0, -2e6f}},
         64,
         0},
        {"a turned picture reaching far out is cut",
         {{540, -1e6f}, {1e6f, 1e6f}, {-1e6f, 1e6f}},
         256,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Cut cut(c.q, c.texels);
        ASSERT_EQ(cut.indices.size() % 3, 0u);
        const size_t n = cut.triangles();
        if (c.triangles)
            EXPECT_EQ(n, c.triangles);
        else
            EXPECT_GT(n, 2u);
        for (size_t t = 0; t < n; ++t) {
            EXPECT_LE(8.0 * cut.area(t) * std::max(c.texels, 1), std::pow(2.0, 31));
        }
        for (const QuadVertex& v : cut.vertices) {
            EXPECT_GE(v.position.x, -1024.0f);
            EXPECT_LE(v.position.x, 1080 + 1024.0f);
            EXPECT_GE(v.position.y, -1024.0f);
            EXPECT_LE(v.position.y, 1920 + 1024.0f);
            EXPECT_GE(v.texCoord.x, -1e-4f);
            EXPECT_LE(v.texCoord.x, 1 + 1e-4f);
        }
    }
}

// The cut pieces cover the visible part of the picture exactly once, and each shows the part of
// the picture that lies there: the picture is an affine map of the quad.
TEST(QuadTriangles, CutPiecesCoverTheVisiblePartOnceWithTheirOwnPartOfThePicture) {
    const Quad panel{{90, 1610}, {900, 0}, {0, -1300}};
    for (float offset : {0.0f, 0.25f}) {
        SCOPED_TRACE(offset);
        const Cut cut(panel, 512, offset);
        double area = 0;
        for (size_t t = 0; t < cut.triangles(); ++t)
            area += cut.area(t);
        EXPECT_NEAR(area, 900.0 * 1300.0, 1.0);
        for (const QuadVertex& v : cut.vertices) {
            const float s = (v.position.x - 90) / 900, t = (1610 - v.position.y) / 1300;
            // Scrolled by a quarter: the left three quarters show u 0.25 … 1, the rest 0 … 0.25.
            const float u = offset == 0 ? s : s < 0.75f ? s + 0.25f : s - 0.75f;
            if (offset != 0 && std::abs(s - 0.75f) < 1e-4f) continue; // on the seam: either
            EXPECT_NEAR(v.texCoord.x, u, 1e-4f);
            EXPECT_NEAR(v.texCoord.y, 1 - t, 1e-4f);
        }
    }
    // Off the screen, flat or not finite: nothing.
    for (const Quad& q :
         {Quad{{2000, 100}, {100, 0}, {0, -100}}, Quad{{10, 10}, {100, 0}, {200, 0}},
          Quad{{std::nanf(""), 10}, {100, 0}, {0, -100}}, Quad{{10, 10}, {INFINITY, 0}, {0, -100}}})
        EXPECT_EQ(Cut(q, 64).triangles(), 0u);
}

} // namespace
} // namespace lr
