// Draws the game's pictures (art/*.png) and its icon (desktop/icons/, art/icon.png), and
// synthesises its sounds (sounds/*.wav).
// Run by hand after a change: `build/make_assets [SOURCE_DIR]`; the output is committed.
// Everything is made here from simple shapes and waves, so the output is the same on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app/font_lookup.h"

namespace fs = std::filesystem;

namespace {

constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------- pictures

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
constexpr Rgba rgb(int r, int g, int b, float a = 1) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, a};
}
Rgba shade(Rgba c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

struct Pt {
    float x, y;
};
using Inside = std::function<bool(float, float)>;

/// A picture in straight (not premultiplied) RGBA; y grows downward as in the PNG.
class Picture {
  public:
    Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h)) {}
    int width() const { return w_; }
    int height() const { return h_; }

    /// Paints `c` over every pixel where the shape is, with 4x4 samples for smooth edges.
    void fill(Rgba c, const Inside& inside) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4,
                                       static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4);
                if (hits) over(x, y, c, static_cast<float>(hits) / 16.0f);
            }
    }
    void over(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        Rgba& d = px_[static_cast<size_t>(y * w_ + x)];
        float a = c.a * coverage;
        float out = a + d.a * (1 - a);
        if (out <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }
    const Rgba& at(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }
    /// The picture turned a quarter clockwise: its top becomes its right side.
    Picture turnedClockwise() const {
        Picture t(h_, w_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                t.px_[static_cast<size_t>(x * h_ + (h_ - 1 - y))] = at(x, y);
        return t;
    }

    bool save(const fs::path& file) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        auto* row = static_cast<uint8_t*>(s->pixels);
        for (int y = 0; y < h_; ++y, row += s->pitch)
            for (int x = 0; x < w_; ++x) {
                const Rgba& p = at(x, y);
                uint8_t* o = row + x * 4;
                o[0] = byte(p.r);
                o[1] = byte(p.g);
                o[2] = byte(p.b);
                o[3] = byte(p.a);
            }
        bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
        SDL_FreeSurface(s);
        return ok;
    }

  private:
    static uint8_t byte(float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

Inside rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
Inside roundRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}
Inside ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
}
Inside ring(float cx, float cy, float r0, float r1) {
    return [=](float x, float y) {
        float d = std::hypot(x - cx, y - cy);
        return d >= r0 && d <= r1;
    };
}
Inside polygon(std::vector<Pt> pts) {
    return [pts = std::move(pts)](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
        return in;
    };
}
/// A star of `points` tips around (cx, cy), the first tip straight up.
Inside star(float cx, float cy, float outer, float inner, int points = 5, float turn = 0) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        float r = i % 2 ? inner : outer;
        float a = -kPi / 2 + turn + static_cast<float>(i) * kPi / static_cast<float>(points);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(std::move(pts));
}
Inside both(Inside a, Inside b) {
    return [=](float x, float y) { return a(x, y) && b(x, y); };
}
Inside without(Inside a, Inside b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

// ---------------------------------------------------------------- cars

/// A car seen from above, its front at the top of a 64 × 128 picture. Traffic uses the same
/// drawing turned a quarter, because the spawners turn their copies a quarter onto the road.
struct CarLook {
    Rgba body;
    float length = 1;        ///< share of the picture's height the body takes
    float width = 1;         ///< share of the usual body width
    Rgba stripe{0, 0, 0, 0}; ///< twin racing stripes when not transparent
    bool spoiler = false;    ///< a wing across the tail
    bool longBonnet = false; ///< the cabin sits far back
    bool lightBar = false;   ///< police lights on the roof
    bool roofSign = false;   ///< taxi sign
    bool cargo = false;      ///< a long cargo box behind a short cab
    bool bed = false;        ///< an open load bed behind the cab
    bool roofRack = false;   ///< rails on a long roof
};

void drawWheels(Picture& p, float x0, float x1, float front, float back) {
    Rgba tyre = rgb(22, 22, 26);
    for (float y : {front, back}) {
        p.fill(tyre, roundRect(x0 - 3, y, x0 + 6, y + 20, 3));
        p.fill(tyre, roundRect(x1 - 6, y, x1 + 3, y + 20, 3));
    }
}

Picture drawCar(const CarLook& look) {
    Picture p(64, 128);
    const float half = 22 * look.width, x0 = 32 - half, x1 = 32 + half;
    const float y0 = 128 * (1 - look.length) / 2 + 3, y1 = 128 - y0, len = y1 - y0;
    p.fill(rgb(0, 0, 0, 0.3f), roundRect(x0 + 2, y0 + 4, x1 + 4, y1 + 3, 12));
    drawWheels(p, x0, x1, y0 + 0.14f * len, y1 - 0.14f * len - 20);
    p.fill(shade(look.body, 0.5f), roundRect(x0, y0, x1, y1, 13));
    p.fill(look.body, roundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 11));
    const float bonnet = y0 + (look.longBonnet ? 0.38f : 0.27f) * len;
    p.fill(shade(look.body, 1.3f), roundRect(x0 + 6, y0 + 5, x1 - 6, bonnet - 8, 6));
    if (look.stripe.a > 0) {
        p.fill(look.stripe, rect(26, y0 + 2, 30, y1 - 2));
        p.fill(look.stripe, rect(34, y0 + 2, 38, y1 - 2));
    }
    Rgba glass = rgb(40, 60, 85);
    Rgba glassShine = rgb(90, 120, 150);
    const float screenEnd = bonnet + 0.12f * len;
    p.fill(glass,
           polygon({{x0 + 5, bonnet}, {x1 - 5, bonnet}, {x1 - 9, screenEnd}, {x0 + 9, screenEnd}}));
    p.fill(glassShine,
           polygon({{x0 + 8, bonnet + 2}, {x0 + 16, bonnet + 2}, {x0 + 12, screenEnd - 2}}));
    if (look.cargo) {
        p.fill(shade(look.body, 0.9f), roundRect(x0 + 8, screenEnd, x1 - 8, screenEnd + 8, 3));
        p.fill(rgb(228, 228, 218), roundRect(x0 - 1, screenEnd + 12, x1 + 1, y1 + 1, 3));
        for (float y = screenEnd + 22; y < y1 - 4; y += 14)
            p.fill(rgb(190, 190, 180), rect(x0 + 3, y, x1 - 3, y + 2));
    } else if (look.bed) {
        const float cabEnd = screenEnd + 0.16f * len;
        p.fill(shade(look.body, 0.9f), roundRect(x0 + 7, screenEnd, x1 - 7, cabEnd, 4));
        p.fill(rgb(40, 60, 85), rect(x0 + 8, cabEnd, x1 - 8, cabEnd + 4));
        p.fill(rgb(60, 50, 40), roundRect(x0 + 5, cabEnd + 8, x1 - 5, y1 - 5, 3));
        for (float y = cabEnd + 14; y < y1 - 8; y += 9)
            p.fill(rgb(85, 72, 58), rect(x0 + 7, y, x1 - 7, y + 2));
    } else {
        const float roofEnd = y1 - 0.24f * len;
        p.fill(shade(look.body, 0.88f), roundRect(x0 + 7, screenEnd, x1 - 7, roofEnd, 5));
        p.fill(glass, polygon({{x0 + 9, roofEnd},
                               {x1 - 9, roofEnd},
                               {x1 - 5, roofEnd + 0.09f * len},
                               {x0 + 5, roofEnd + 0.09f * len}}));
        if (look.roofRack) {
            p.fill(rgb(50, 50, 55), rect(x0 + 9, screenEnd + 4, x0 + 12, roofEnd - 4));
            p.fill(rgb(50, 50, 55), rect(x1 - 12, screenEnd + 4, x1 - 9, roofEnd - 4));
        }
    }
    if (look.lightBar) {
        p.fill(rgb(40, 90, 255), roundRect(x0 + 9, screenEnd + 6, 32, screenEnd + 14, 2));
        p.fill(rgb(255, 40, 40), roundRect(32, screenEnd + 6, x1 - 9, screenEnd + 14, 2));
    }
    if (look.roofSign) {
        p.fill(rgb(30, 30, 30), roundRect(21, screenEnd + 6, 43, screenEnd + 16, 2));
        p.fill(rgb(250, 250, 240), roundRect(23, screenEnd + 8, 41, screenEnd + 14, 2));
    }
    if (look.spoiler) {
        p.fill(shade(look.body, 0.45f), roundRect(x0 - 2, y1 - 9, x1 + 2, y1 - 2, 2));
        p.fill(shade(look.body, 0.8f), rect(x0, y1 - 8, x1, y1 - 6));
    }
    p.fill(rgb(255, 244, 170), ellipse(x0 + 8, y0 + 5, 5, 3)); // headlights at the front
    p.fill(rgb(255, 244, 170), ellipse(x1 - 8, y0 + 5, 5, 3));
    p.fill(rgb(210, 20, 20), rect(x0 + 4, y1 - 5, x0 + 13, y1 - 2)); // tail lights
    p.fill(rgb(210, 20, 20), rect(x1 - 13, y1 - 5, x1 - 4, y1 - 2));
    return p;
}

// ---------------------------------------------------------------- pickups and hazards

/// A cut gem from above, the same after a quarter turn (some spawners turn their copies).
Picture drawGem(Rgba c) {
    Picture p(64, 64);
    auto octagon = [](float r) {
        std::vector<Pt> pts;
        for (int i = 0; i < 8; ++i) {
            float a = kPi / 8 + static_cast<float>(i) * kPi / 4;
            pts.push_back({32 + r * std::cos(a), 32 + r * std::sin(a)});
        }
        return pts;
    };
    p.fill(rgb(0, 0, 0, 0.3f), ellipse(35, 36, 29, 29));
    p.fill(shade(c, 0.45f), polygon(octagon(31)));
    p.fill(c, polygon(octagon(27)));
    auto outer = octagon(27), inner = octagon(14);
    for (size_t i = 0; i < 8; ++i) {
        size_t j = (i + 1) % 8;
        float f = 0.7f + 0.1f * static_cast<float>((i * 3) % 5);
        p.fill(shade(c, f), polygon({outer[i], outer[j], inner[j], inner[i]}));
    }
    p.fill(shade(c, 1.35f), polygon(inner));
    p.fill(rgb(255, 255, 255, 0.85f), polygon({{22, 18}, {30, 14}, {26, 26}}));
    p.fill(rgb(255, 255, 255, 0.9f), star(44, 20, 6, 1.5f, 4));
    return p;
}

/// One flame standing on (cx, bottom), `height` pixels tall.
void drawFlame(Picture& p, float cx, float bottom, float height, float lean) {
    auto flame = [&](float scale, Rgba c) {
        float r = height * 0.3f * scale, cy = bottom - r, top = bottom - height * scale;
        p.fill(c, ellipse(cx, cy, r, r));
        p.fill(c, polygon({{cx - r, cy}, {cx + lean * scale, top}, {cx + r, cy}}));
    };
    flame(1.0f, rgb(210, 40, 20));
    flame(0.7f, rgb(250, 130, 20));
    flame(0.4f, rgb(255, 230, 90));
}

/// A burning patch across a lane: scorched ground and three flames.
Picture drawFire() {
    Picture p(128, 64);
    p.fill(rgb(30, 18, 12, 0.9f), ellipse(64, 40, 62, 22));
    p.fill(rgb(70, 30, 15, 0.9f), ellipse(64, 40, 48, 15));
    drawFlame(p, 34, 56, 44, -4);
    drawFlame(p, 94, 58, 40, 5);
    drawFlame(p, 64, 60, 58, 2);
    return p;
}

/// A speed bump across a lane: yellow and black stripes on a raised band.
Picture drawBump() {
    Picture p(128, 64);
    p.fill(rgb(0, 0, 0, 0.35f), roundRect(4, 22, 128, 50, 12));
    Inside band = roundRect(2, 16, 124, 46, 12);
    p.fill(rgb(30, 30, 30), band);
    p.fill(rgb(250, 200, 30),
           both(band, [](float x, float y) { return std::fmod(x + y + 200, 32.0f) < 16; }));
    p.fill(rgb(255, 255, 255, 0.25f), roundRect(8, 18, 118, 24, 3));
    return p;
}

/// A traffic cone from above.
Picture drawCone() {
    Picture p(64, 64);
    p.fill(rgb(0, 0, 0, 0.3f), roundRect(10, 12, 60, 62, 8));
    p.fill(rgb(200, 80, 10), roundRect(6, 6, 58, 58, 8));
    p.fill(rgb(250, 120, 20), ellipse(32, 32, 21, 21));
    p.fill(rgb(250, 250, 250), ring(32, 32, 12, 17));
    p.fill(rgb(255, 150, 50), ellipse(32, 32, 8, 8));
    p.fill(rgb(255, 220, 180), ellipse(29, 29, 3, 3));
    return p;
}

/// A rail barrier. The spawner turns it a quarter, so it is drawn standing and lies across the
/// road once placed.
Picture drawBarrier() {
    Picture p(32, 128);
    p.fill(rgb(0, 0, 0, 0.35f), roundRect(6, 6, 32, 128, 6));
    Inside body = roundRect(3, 2, 29, 126, 6);
    p.fill(rgb(245, 245, 245), body);
    p.fill(rgb(220, 30, 30),
           both(body, [](float x, float y) { return std::fmod(y - x + 200, 28.0f) < 14; }));
    p.fill(rgb(255, 210, 60), ellipse(16, 9, 5, 5));
    p.fill(rgb(255, 210, 60), ellipse(16, 119, 5, 5));
    return p;
}

/// A bullet flying down the road, its glowing trail above it.
Picture drawBullet() {
    Picture p(32, 56);
    p.fill(rgb(255, 120, 30, 0.35f), ellipse(16, 14, 12, 14));
    p.fill(rgb(255, 200, 80, 0.5f), ellipse(16, 18, 7, 12));
    p.fill(rgb(120, 70, 20), roundRect(8, 14, 24, 40, 3));
    p.fill(rgb(210, 150, 50), roundRect(10, 15, 22, 39, 2));
    p.fill(rgb(170, 170, 175), polygon({{8, 38}, {24, 38}, {16, 55}}));
    p.fill(rgb(225, 225, 230), polygon({{11, 38}, {16, 38}, {16, 52}}));
    return p;
}

/// The player's shot: a bright round bolt.
Picture drawShot() {
    Picture p(64, 64);
    p.fill(rgb(120, 230, 255, 0.25f), ellipse(32, 32, 31, 31));
    p.fill(rgb(150, 240, 255, 0.5f), ellipse(32, 32, 22, 22));
    p.fill(rgb(220, 250, 255), ellipse(32, 32, 13, 13));
    p.fill(rgb(255, 255, 255), ellipse(29, 29, 6, 6));
    return p;
}

/// A rider on a motorbike from above, heading to the right (a patrol turns it with its scale).
Picture drawRider() {
    Picture p(128, 96);
    p.fill(rgb(0, 0, 0, 0.3f), roundRect(12, 38, 124, 66, 12));
    p.fill(rgb(25, 25, 28), roundRect(6, 38, 36, 58, 8));   // back wheel
    p.fill(rgb(25, 25, 28), roundRect(90, 38, 120, 58, 8)); // front wheel
    p.fill(rgb(200, 30, 110), roundRect(24, 36, 100, 60, 10));
    p.fill(rgb(240, 90, 160), roundRect(30, 40, 72, 48, 4));
    p.fill(rgb(60, 60, 66), rect(84, 18, 90, 78)); // handlebar
    p.fill(rgb(30, 30, 36), ellipse(87, 18, 5, 5));
    p.fill(rgb(30, 30, 36), ellipse(87, 78, 5, 5));
    p.fill(rgb(60, 40, 120), roundRect(44, 26, 74, 70, 10)); // the rider's back
    p.fill(rgb(250, 250, 250), ellipse(70, 48, 13, 13));     // helmet
    p.fill(rgb(40, 40, 60), ellipse(76, 48, 5, 9));          // visor
    p.fill(rgb(255, 240, 160), ellipse(119, 48, 4, 6));      // lamp
    return p;
}

/// A band across the road: a checkpoint (green and white) or the finish (chequered).
Picture drawBand(bool finish) {
    Picture p(512, 32);
    const int columns = finish ? 32 : 16;
    const float w = 512.0f / static_cast<float>(columns);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < (finish ? 2 : 1); ++r) {
            bool dark = (c + r) % 2 == 0;
            Rgba col = finish ? (dark ? rgb(20, 20, 20) : rgb(250, 250, 250))
                              : (dark ? rgb(40, 200, 90, 0.85f) : rgb(240, 255, 240, 0.85f));
            float h = finish ? 16 : 32;
            p.fill(col, rect(static_cast<float>(c) * w, static_cast<float>(r) * h,
                             static_cast<float>(c + 1) * w, static_cast<float>(r + 1) * h));
        }
    return p;
}

/// A pool of oil by the road side.
Picture drawOil() {
    Picture p(64, 160);
    Rgba oil = rgb(12, 12, 16, 0.92f);
    p.fill(oil, ellipse(32, 80, 26, 66));
    p.fill(oil, ellipse(20, 40, 14, 22));
    p.fill(oil, ellipse(44, 124, 16, 24));
    p.fill(rgb(90, 60, 140, 0.35f), ellipse(26, 64, 8, 22));
    p.fill(rgb(40, 140, 150, 0.35f), ellipse(38, 104, 6, 16));
    p.fill(rgb(255, 255, 255, 0.4f), ellipse(24, 56, 3, 9));
    return p;
}

Picture drawStreetPiece(int kind) {
    Picture p(128, 128);
    switch (kind) {
    case 1: // a tree from above
        p.fill(rgb(0, 0, 0, 0.25f), ellipse(70, 70, 54, 54));
        p.fill(rgb(30, 110, 40), ellipse(62, 62, 54, 54));
        p.fill(rgb(50, 150, 55), ellipse(54, 52, 34, 34));
        p.fill(rgb(90, 190, 80), ellipse(46, 42, 14, 14));
        break;
    case 2: // a house roof
        p.fill(rgb(120, 50, 40), rect(10, 14, 118, 114));
        p.fill(rgb(170, 70, 55), polygon({{10, 14}, {118, 14}, {64, 64}}));
        p.fill(rgb(150, 60, 48), polygon({{10, 114}, {118, 114}, {64, 64}}));
        p.fill(rgb(90, 90, 95), rect(84, 24, 100, 40));
        break;
    case 3: // a street lamp with its pool of light
        p.fill(rgb(255, 240, 170, 0.35f), ellipse(64, 64, 56, 56));
        p.fill(rgb(70, 70, 78), rect(58, 20, 70, 108));
        p.fill(rgb(255, 245, 190), ellipse(64, 24, 12, 12));
        break;
    default: // a rock with a bush
        p.fill(rgb(110, 110, 115),
               polygon({{20, 90}, {36, 40}, {80, 26}, {110, 60}, {96, 108}, {40, 112}}));
        p.fill(rgb(150, 150, 155), polygon({{40, 50}, {78, 36}, {96, 60}, {60, 64}}));
        p.fill(rgb(60, 140, 50), ellipse(96, 96, 24, 20));
        break;
    }
    return p;
}

/// The colours of one chapter's road: asphalt, its speckles and the painted lines.
struct RoadLook {
    Rgba asphalt, light, dark, edge, lane;
    bool slabs = false; ///< concrete slabs with seams instead of speckled asphalt
};

/// A road 5 units wide in 256 pixels. The dashed lines lie between the traffic lanes
/// (centres ±0.55 and ±1.65 units, so lines at 0 and ±1.1); 4 dashes per picture height keep it
/// tileable when it scrolls.
Picture drawRoad(const RoadLook& look) {
    Picture p(256, 512);
    p.fill(look.asphalt, rect(0, 0, 256, 512));
    uint32_t seed = 12345;
    for (int i = 0; i < 900; ++i) {
        seed = seed * 1664525u + 1013904223u;
        int x = static_cast<int>((seed >> 8) % 256);
        seed = seed * 1664525u + 1013904223u;
        int y = static_cast<int>((seed >> 8) % 512);
        p.over(x, y, (seed >> 4) % 2 ? look.light : look.dark, 1);
    }
    if (look.slabs)
        for (int k = 0; k < 4; ++k)
            p.fill(look.dark,
                   rect(0, static_cast<float>(k) * 128, 256, static_cast<float>(k) * 128 + 2));
    p.fill(look.edge, rect(6, 0, 13, 512));
    p.fill(look.edge, rect(243, 0, 250, 512));
    const float perUnit = 256.0f / 5;
    for (float lane : {-1.1f, 0.0f, 1.1f}) {
        float x = 128 + lane * perUnit;
        for (int d = 0; d < 4; ++d) {
            float y = static_cast<float>(d) * 128 + 32;
            p.fill(look.lane, rect(x - 3, y, x + 3, y + 64));
        }
    }
    return p;
}

Picture drawStar(int size, Rgba fillColour, Rgba edge) {
    Picture p(size, size);
    float c = static_cast<float>(size) / 2;
    p.fill(edge, star(c, c + c * 0.06f, c * 0.98f, c * 0.42f));
    p.fill(fillColour, star(c, c + c * 0.06f, c * 0.82f, c * 0.34f));
    p.fill(shade(fillColour, 1.25f), star(c - c * 0.08f, c - c * 0.04f, c * 0.3f, c * 0.13f));
    return p;
}

Picture drawExplosion() {
    Picture p(128, 128);
    p.fill(rgb(60, 50, 45, 0.5f), ellipse(64, 64, 63, 63));
    p.fill(rgb(200, 40, 20), star(64, 64, 62, 36, 12));
    p.fill(rgb(250, 140, 30), star(64, 64, 46, 26, 10, 0.3f));
    p.fill(rgb(255, 235, 120), ellipse(64, 64, 20, 20));
    p.fill(rgb(255, 255, 230), ellipse(60, 60, 8, 8));
    return p;
}

/// A grey cloud of smoke.
Picture drawSmoke() {
    Picture p(128, 128);
    const std::array<std::array<float, 3>, 6> puffs{
        {{64, 64, 40}, {40, 50, 26}, {88, 52, 28}, {46, 88, 28}, {86, 90, 26}, {64, 34, 22}}};
    for (auto& q : puffs)
        p.fill(rgb(90, 90, 95, 0.55f), ellipse(q[0], q[1], q[2], q[2]));
    for (auto& q : puffs)
        p.fill(rgb(150, 150, 155, 0.45f), ellipse(q[0] - 5, q[1] - 6, q[2] * 0.6f, q[2] * 0.6f));
    return p;
}

/// The glow of the car's exhaust, behind the car.
Picture drawExhaust() {
    Picture p(32, 32);
    p.fill(rgb(255, 140, 30, 0.35f), ellipse(16, 16, 15, 15));
    p.fill(rgb(255, 190, 60, 0.7f), ellipse(16, 14, 9, 10));
    p.fill(rgb(255, 250, 200), ellipse(16, 11, 4, 5));
    return p;
}

/// A gun turret from above, its barrel to the left (the turret is turned against the road).
Picture drawTurret() {
    Picture p(64, 64);
    p.fill(rgb(0, 0, 0, 0.3f), ellipse(35, 35, 26, 26));
    p.fill(rgb(50, 55, 60), ellipse(32, 32, 24, 24));
    p.fill(rgb(80, 88, 95), ellipse(32, 32, 16, 16));
    p.fill(rgb(35, 38, 42), roundRect(0, 27, 34, 37, 3));
    p.fill(rgb(230, 60, 40), ellipse(36, 32, 5, 5));
    return p;
}

/// The two blades of a windmill on a hub.
Picture drawWindmill() {
    Picture p(32, 128);
    p.fill(rgb(250, 250, 245), polygon({{16, 2}, {26, 20}, {20, 60}, {12, 60}, {6, 20}}));
    p.fill(rgb(250, 250, 245), polygon({{16, 126}, {26, 108}, {20, 68}, {12, 68}, {6, 108}}));
    p.fill(rgb(220, 50, 40), polygon({{16, 2}, {26, 20}, {6, 20}}));
    p.fill(rgb(220, 50, 40), polygon({{16, 126}, {26, 108}, {6, 108}}));
    p.fill(rgb(70, 70, 80), ellipse(16, 64, 9, 9));
    return p;
}

/// Green hills and woods from above, behind the road of the hill chapters.
Picture drawHills() {
    Picture p(256, 480);
    p.fill(rgb(60, 128, 50), rect(0, 0, 256, 480));
    uint32_t seed = 777;
    auto next = [&](int m) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % static_cast<uint32_t>(m));
    };
    for (int i = 0; i < 14; ++i) {
        float x = next(256), y = next(480), r = 30 + next(40);
        p.fill(rgb(75, 150, 60), ellipse(x, y, r, r * 0.8f));
        p.fill(rgb(95, 170, 75), ellipse(x - r * 0.2f, y - r * 0.2f, r * 0.5f, r * 0.4f));
    }
    for (int i = 0; i < 60; ++i) {
        float x = next(256), y = next(480);
        p.fill(rgb(0, 0, 0, 0.25f), ellipse(x + 3, y + 3, 9, 9));
        p.fill(rgb(30, 95, 35), ellipse(x, y, 9, 9));
    }
    return p;
}

/// The kerb along a road edge, white so that a colour changing effect tints it.
Picture drawKerb() {
    Picture p(16, 128);
    p.fill(rgb(255, 255, 255), rect(0, 0, 16, 128));
    p.fill(rgb(170, 170, 170), rect(0, 0, 16, 32));
    p.fill(rgb(170, 170, 170), rect(0, 64, 16, 96));
    p.fill(rgb(0, 0, 0, 0.25f), rect(12, 0, 16, 128));
    return p;
}

// ---------------------------------------------------------------- interface

/// A card for panels in light greys, tinted by each panel's colour: a bright rim, a lighter band
/// along its top.
Picture drawPanel() {
    Picture p(512, 512);
    p.fill(rgb(255, 255, 255), roundRect(0, 0, 512, 512, 40));
    p.fill(rgb(235, 235, 235), roundRect(8, 8, 504, 504, 34));
    p.fill(rgb(250, 250, 250), roundRect(8, 8, 504, 60, 30));
    p.fill(rgb(235, 235, 235), rect(8, 40, 504, 60));
    return p;
}

/// The fire button: a red knob with a bright rim, plain in the middle where its label sits.
Picture drawFireButton() {
    Picture p(128, 128);
    p.fill(rgb(0, 0, 0, 0.35f), ellipse(67, 68, 60, 60));
    p.fill(rgb(250, 200, 180), ellipse(64, 64, 62, 62));
    p.fill(rgb(150, 24, 20), ellipse(64, 64, 56, 56));
    p.fill(rgb(185, 35, 28), ellipse(60, 56, 44, 38));
    return p;
}

/// A rounded button in light greys, tinted by each button's colour: a darker rim and a shine
/// along its top. Its mean is a little over 0.9 of the tint, which the menus' text colours allow
/// for.
Picture drawButton() {
    Picture p(320, 120);
    p.fill(rgb(150, 150, 150), roundRect(0, 0, 320, 120, 30));
    p.fill(rgb(232, 232, 232), roundRect(4, 4, 316, 112, 26));
    p.fill(rgb(255, 255, 255), roundRect(14, 8, 306, 46, 18));
    return p;
}

Picture drawLock() {
    Picture p(128, 128);
    p.fill(rgb(0, 0, 0, 0.45f), rect(0, 0, 128, 128));
    p.fill(rgb(200, 200, 210), without(ring(64, 54, 22, 32), rect(0, 54, 128, 128)));
    p.fill(rgb(200, 200, 210), rect(32, 52, 42, 62));
    p.fill(rgb(200, 200, 210), rect(86, 52, 96, 62));
    p.fill(rgb(230, 180, 40), roundRect(26, 60, 102, 116, 8));
    p.fill(rgb(60, 40, 10), ellipse(64, 80, 8, 8));
    p.fill(rgb(60, 40, 10), rect(60, 84, 68, 102));
    return p;
}

Picture drawJoystickRing() {
    Picture p(256, 256);
    p.fill(rgb(255, 255, 255, 0.15f), ellipse(128, 128, 124, 124));
    p.fill(rgb(255, 255, 255, 0.7f), ring(128, 128, 112, 124));
    return p;
}

Picture drawJoystickKnob() {
    Picture p(128, 128);
    p.fill(rgb(200, 200, 210, 0.9f), ellipse(64, 64, 62, 62));
    p.fill(rgb(240, 240, 250, 0.95f), ellipse(56, 54, 36, 36));
    return p;
}

/// The hearts of the HUD: a count of what fire, oil and a score below 0 take.
Picture drawHeart() {
    Picture p(128, 128);
    // Two round lobes over a point, `r` the lobes' radius.
    auto heart = [](float r) {
        Inside left = ellipse(64 - r * 0.73f, 48, r, r), right = ellipse(64 + r * 0.73f, 48, r, r);
        Inside tip = polygon({{64 - r * 1.68f, 56}, {64 + r * 1.68f, 56}, {64, 56 + r * 1.9f}});
        return Inside([=](float x, float y) { return left(x, y) || right(x, y) || tip(x, y); });
    };
    p.fill(rgb(120, 10, 30), heart(30));
    p.fill(rgb(230, 40, 70), heart(25));
    p.fill(rgb(255, 150, 170), ellipse(40, 40, 9, 7));
    return p;
}

/// An on-screen arrow control pointing left (turned for the right one): a round pad with a
/// bold arrow.
Picture drawSteerArrow() {
    Picture p(192, 192);
    p.fill(rgb(0, 0, 0, 0.35f), ellipse(99, 100, 90, 90));
    p.fill(rgb(240, 240, 250, 0.9f), ellipse(96, 96, 90, 90));
    p.fill(rgb(40, 70, 150), ellipse(96, 96, 80, 80));
    p.fill(
        rgb(250, 250, 255),
        polygon({{40, 96}, {100, 40}, {100, 72}, {150, 72}, {150, 120}, {100, 120}, {100, 152}}));
    return p;
}

Picture drawSoundIcon(bool on) {
    Picture p(128, 128);
    Rgba white = rgb(245, 245, 245);
    p.fill(white, rect(16, 46, 40, 82));
    p.fill(white, polygon({{36, 46}, {66, 18}, {66, 110}, {36, 82}}));
    if (on) {
        Inside right = rect(72, 0, 128, 128);
        p.fill(white, both(ring(60, 64, 22, 30), right));
        p.fill(white, both(ring(60, 64, 40, 48), right));
    } else {
        Rgba red = rgb(230, 50, 50);
        p.fill(red, polygon({{76, 40}, {84, 32}, {120, 88}, {112, 96}}));
        p.fill(red, polygon({{112, 32}, {120, 40}, {84, 96}, {76, 88}}));
    }
    return p;
}

/// Copies a text surface from SDL_ttf onto the picture, centred at (cx, cy).
void stamp(Picture& p, SDL_Surface* text, float cx, float cy) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    int ox = static_cast<int>(cx) - s->w / 2, oy = static_cast<int>(cy) - s->h / 2;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* q = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p.over(ox + x, oy + y, rgb(q[0], q[1], q[2], static_cast<float>(q[3]) / 255.0f), 1);
        }
    SDL_FreeSurface(s);
}

Picture drawLogo(const fs::path& titleFont) {
    Picture p(512, 256);
    p.fill(rgb(20, 20, 30), roundRect(0, 40, 512, 216, 40));
    p.fill(rgb(230, 60, 40), roundRect(6, 46, 506, 210, 34));
    for (int d = 0; d < 6; ++d) // a lane line under the title
        p.fill(rgb(250, 220, 60),
               rect(40 + static_cast<float>(d) * 76, 178, 84 + static_cast<float>(d) * 76, 188));
    TTF_Font* font = TTF_OpenFont(titleFont.c_str(), 84);
    if (font) {
        SDL_Surface* shadow = TTF_RenderUTF8_Blended(font, "LANE RUSH", SDL_Color{60, 10, 10, 255});
        SDL_Surface* text =
            TTF_RenderUTF8_Blended(font, "LANE RUSH", SDL_Color{255, 255, 255, 255});
        if (shadow) stamp(p, shadow, 260, 120);
        if (text) stamp(p, text, 256, 116);
        SDL_FreeSurface(shadow);
        SDL_FreeSurface(text);
        TTF_CloseFont(font);
    }
    return p;
}

/// The game's icon, `n` pixels square: a car on a lane-lined road, a gem ahead of it, on the
/// logo's red.
Picture drawIcon(int n) {
    const float s = static_cast<float>(n) / 64; // drawn on a 64-unit grid
    Picture p(n, n);
    p.fill(rgb(20, 20, 30), roundRect(0, 0, 64 * s, 64 * s, 13 * s));
    const Inside inner = roundRect(2 * s, 2 * s, 62 * s, 62 * s, 11 * s);
    p.fill(rgb(230, 60, 40), inner);
    const Inside road = rect(16 * s, 0, 48 * s, 64 * s);
    p.fill(rgb(60, 62, 70), [&](float x, float y) { return inner(x, y) && road(x, y); });
    for (int d = 0; d < 4; ++d) { // the lane line down the middle
        const float y0 = (static_cast<float>(d) * 16 - 2) * s;
        p.fill(rgb(250, 220, 60), [&, y0](float x, float y) {
            return inner(x, y) && rect(31 * s, y0, 33 * s, y0 + 8 * s)(x, y);
        });
    }
    p.fill(rgb(120, 230, 255),
           polygon({{40 * s, 8 * s}, {45 * s, 14 * s}, {40 * s, 20 * s}, {35 * s, 14 * s}}));
    p.fill(rgb(20, 20, 30), roundRect(18 * s, 29 * s, 30 * s, 55 * s, 4 * s)); // its shadow
    p.fill(rgb(255, 255, 255), roundRect(19 * s, 28 * s, 29 * s, 54 * s, 4 * s));
    p.fill(rgb(40, 50, 70), roundRect(20.5f * s, 34 * s, 27.5f * s, 39 * s, 1.5f * s));
    p.fill(rgb(40, 50, 70), roundRect(20.5f * s, 46 * s, 27.5f * s, 50 * s, 1.5f * s));
    return p;
}

/// The icon in the sizes of the desktop's hicolor theme, and the window's own (art/icon.png).
bool makeIcons(const fs::path& themeDir, const fs::path& artDir) {
    std::vector<std::pair<fs::path, Picture>> all;
    for (int n : {32, 48, 64, 128, 256, 512}) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n);
        all.emplace_back(themeDir / "hicolor" / size / "apps" / "com.example.lanerush.png",
                         drawIcon(n));
    }
    all.emplace_back(artDir / "icon.png", drawIcon(128));
    for (auto& [file, picture] : all) {
        fs::create_directories(file.parent_path());
        if (!picture.save(file)) {
            std::cerr << "make_assets: cannot write " << file << ": " << IMG_GetError() << "\n";
            return false;
        }
    }
    std::cout << "make_assets: " << all.size() << " icons in " << themeDir << " and " << artDir
              << "\n";
    return true;
}

bool makePictures(const fs::path& dir, const fs::path& titleFont) {
    fs::create_directories(dir);
    std::vector<std::pair<std::string, Picture>> all;
    // The six garage cars, one model each, in the colours of their choose buttons.
    const std::array<CarLook, 6> cars{{
        {.body = rgb(217, 56, 56), .width = 0.9f, .spoiler = true, .longBonnet = true},
        {.body = rgb(75, 140, 255)},
        {.body = rgb(90, 215, 100), .stripe = rgb(250, 250, 250), .spoiler = true},
        {.body = rgb(255, 215, 65), .length = 0.84f},
        {.body = rgb(190, 100, 240), .stripe = rgb(30, 20, 40), .longBonnet = true},
        {.body = rgb(255, 150, 50), .bed = true},
    }};
    for (size_t i = 0; i < cars.size(); ++i)
        all.emplace_back("car" + std::to_string(i + 1), drawCar(cars[i]));
    // The traffic, turned a quarter: the spawners turn their copies back onto the road.
    const std::array<CarLook, 6> traffic{{
        {.body = rgb(250, 205, 20), .roofSign = true},
        {.body = rgb(235, 235, 240), .lightBar = true},
        {.body = rgb(80, 95, 130), .cargo = true},
        {.body = rgb(40, 150, 150), .roofRack = true},
        {.body = rgb(45, 45, 55), .length = 0.92f},
        {.body = rgb(200, 90, 40), .length = 0.86f, .width = 0.92f},
    }};
    for (size_t i = 0; i < traffic.size(); ++i)
        all.emplace_back("enemy" + std::to_string(i + 1), drawCar(traffic[i]).turnedClockwise());
    const std::array<Rgba, 4> gemColours = {rgb(40, 210, 230), rgb(230, 50, 200), rgb(60, 220, 90),
                                            rgb(250, 190, 30)};
    for (size_t i = 0; i < gemColours.size(); ++i)
        all.emplace_back("gem" + std::to_string(i + 1), drawGem(gemColours[i]));
    for (int i = 1; i <= 4; ++i)
        all.emplace_back("street" + std::to_string(i), drawStreetPiece(i));
    // One road per chapter look; "road" is the city's and the menu's.
    const std::array<std::pair<const char*, RoadLook>, 7> roads{{
        {"road",
         {rgb(58, 58, 64), rgb(80, 80, 88), rgb(45, 45, 50), rgb(235, 235, 235),
          rgb(240, 240, 240)}},
        {"road_park",
         {rgb(72, 66, 62), rgb(92, 86, 80), rgb(58, 52, 50), rgb(240, 240, 230),
          rgb(245, 245, 235)}},
        {"road_hills",
         {rgb(48, 50, 56), rgb(66, 68, 74), rgb(36, 38, 42), rgb(245, 205, 50),
          rgb(240, 240, 240)}},
        {"road_night",
         {rgb(26, 30, 46), rgb(40, 46, 66), rgb(18, 20, 32), rgb(90, 200, 255),
          rgb(200, 230, 255)}},
        {"road_desert",
         {rgb(120, 96, 70), rgb(150, 124, 90), rgb(100, 80, 58), rgb(250, 245, 230),
          rgb(255, 190, 70)}},
        {"road_dock",
         {rgb(70, 48, 44), rgb(92, 64, 58), rgb(54, 36, 34), rgb(250, 200, 40), rgb(250, 200, 40)}},
        {"road_rail",
         {rgb(98, 98, 102), rgb(116, 116, 120), rgb(80, 80, 84), rgb(250, 210, 40),
          rgb(250, 250, 250), true}},
    }};
    for (auto& [name, look] : roads)
        all.emplace_back(name, drawRoad(look));
    all.emplace_back("fire", drawFire());
    all.emplace_back("bump", drawBump());
    all.emplace_back("cone", drawCone());
    all.emplace_back("barrier", drawBarrier());
    all.emplace_back("bullet", drawBullet());
    all.emplace_back("shot", drawShot());
    all.emplace_back("rider", drawRider());
    all.emplace_back("checkpoint", drawBand(false));
    all.emplace_back("finish", drawBand(true));
    all.emplace_back("oil", drawOil());
    all.emplace_back("smoke", drawSmoke());
    all.emplace_back("exhaust", drawExhaust());
    all.emplace_back("turret", drawTurret());
    all.emplace_back("windmill", drawWindmill());
    all.emplace_back("hills", drawHills());
    all.emplace_back("kerb", drawKerb());
    all.emplace_back("star", drawStar(64, rgb(255, 210, 40), rgb(160, 100, 10)));
    all.emplace_back("star_on", drawStar(128, rgb(255, 210, 40), rgb(160, 100, 10)));
    all.emplace_back("star_off", drawStar(128, rgb(110, 110, 120), rgb(60, 60, 66)));
    all.emplace_back("panel", drawPanel());
    all.emplace_back("fire_button", drawFireButton());
    all.emplace_back("button", drawButton());
    all.emplace_back("lock", drawLock());
    all.emplace_back("explosion", drawExplosion());
    all.emplace_back("joystick_ring", drawJoystickRing());
    all.emplace_back("joystick_knob", drawJoystickKnob());
    all.emplace_back("heart", drawHeart());
    all.emplace_back("steer_arrow", drawSteerArrow());
    all.emplace_back("sound_on", drawSoundIcon(true));
    all.emplace_back("sound_off", drawSoundIcon(false));
    all.emplace_back("logo", drawLogo(titleFont));
    for (auto& [name, picture] : all)
        if (!picture.save(dir / (name + ".png"))) {
            std::cerr << "make_assets: cannot write " << (dir / (name + ".png")) << ": "
                      << IMG_GetError() << "\n";
            return false;
        }
    std::cout << "make_assets: " << all.size() << " pictures in " << dir << "\n";
    return true;
}

// ---------------------------------------------------------------- sounds

constexpr int kRate = 22050;

/// Mono samples in [-1, 1].
using Wave = std::vector<float>;

bool writeWav(const fs::path& file, const Wave& w) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    uint32_t bytes = static_cast<uint32_t>(w.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : w)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000))));
    return static_cast<bool>(out);
}

size_t samples(float seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
float sine(float phase) { return std::sin(2 * kPi * phase); }
float square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }
float noteHz(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

/// Adds a note at `start` seconds: a wave shape at `hz`, with a short attack and a decay to 0
/// at its end so that notes never click.
void addNote(Wave& w, float start, float length, float hz, float volume, float (*shape)(float)) {
    size_t s0 = samples(start), n = samples(length);
    for (size_t i = 0; i < n && s0 + i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float env =
            std::min(1.0f, t / 0.005f) * (1 - static_cast<float>(i) / static_cast<float>(n));
        w[s0 + i] += volume * env * shape(hz * t);
    }
}

/// Deterministic white noise.
class Noise {
  public:
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

  private:
    uint32_t state_ = 2024;
};

Wave notes(float length, std::initializer_list<std::pair<float, int>> list, float each,
           float (*shape)(float)) {
    Wave w(samples(length));
    for (auto [at, semis] : list)
        addNote(w, at, each, noteHz(semis), 0.5f, shape);
    return w;
}

Wave crash() {
    Wave w(samples(0.6f));
    Noise n;
    float low = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        low += (n.next() - low) * 0.08f;
        w[i] = (0.5f * n.next() + 1.5f * low) * std::exp(-t * 7) * std::min(1.0f, t / 0.002f);
    }
    return w;
}

/// One second of engine hum: 50 whole cycles and 8 whole wobbles, so the loop joins seamlessly.
Wave engine() {
    Wave w(samples(1.0f));
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float wobble = 0.8f + 0.2f * sine(8 * t);
        w[i] =
            0.35f * wobble * (sine(50 * t) + 0.5f * sine(100 * t) + 0.25f * square(150 * t) * 0.5f);
    }
    return w;
}

/// A car horn: two square tones a major third apart, held for half a second.
Wave horn() {
    Wave w(samples(0.55f));
    addNote(w, 0, 0.5f, 415.3f, 0.3f, square);
    addNote(w, 0, 0.5f, 523.3f, 0.3f, square);
    return w;
}

/// Eight seconds at 120 beats a minute: a bass line on C, A minor, F and G, a melody and a
/// hi-hat. Every note ends inside the loop, so it repeats without a seam.
Wave music() {
    const float beat = 0.5f;
    Wave w(samples(16 * beat));
    const std::array<int, 4> roots = {-21, -24, -28, -26}; // C3, A2, F2, G2
    for (int bar = 0; bar < 4; ++bar)
        for (int b = 0; b < 4; ++b) {
            float at = static_cast<float>(bar * 4 + b) * beat;
            addNote(w, at, beat * 0.9f, noteHz(roots[static_cast<size_t>(bar)]), 0.18f, square);
        }
    const std::array<int, 16> melody = {3, 7, 10, 7, 0, 3, 7, 3, -4, 0, 3, 0, -2, 2, 5, 10};
    for (size_t i = 0; i < melody.size(); ++i)
        addNote(w, static_cast<float>(i) * beat, beat * 0.8f, noteHz(melody[i]), 0.3f, sine);
    Noise n;
    for (int i = 0; i < 32; ++i) {
        size_t s0 = samples(static_cast<float>(i) * beat / 2), len = samples(0.03f);
        for (size_t k = 0; k < len; ++k)
            w[s0 + k] += 0.08f * n.next() * (1 - static_cast<float>(k) / static_cast<float>(len));
    }
    return w;
}

bool makeSounds(const fs::path& dir) {
    fs::create_directories(dir);
    std::vector<std::pair<std::string, Wave>> all;
    all.emplace_back("click", notes(0.08f, {{0, 15}}, 0.06f, sine));
    all.emplace_back("pickup", notes(0.2f, {{0, 12}, {0.08f, 19}}, 0.1f, square));
    all.emplace_back("star", notes(0.35f, {{0, 12}, {0.1f, 16}, {0.2f, 19}}, 0.12f, sine));
    all.emplace_back("win",
                     notes(0.8f, {{0, 3}, {0.15f, 7}, {0.3f, 10}, {0.45f, 15}}, 0.3f, square));
    all.emplace_back("lose", notes(0.9f, {{0, 10}, {0.25f, 7}, {0.5f, 3}}, 0.35f, square));
    all.emplace_back("shot", notes(0.12f, {{0, 24}}, 0.1f, square));
    all.emplace_back("crash", crash());
    all.emplace_back("engine", engine());
    all.emplace_back("horn", horn());
    all.emplace_back("music", music());
    for (auto& [name, wave] : all) {
        for (float& s : wave)
            s = std::clamp(s, -1.0f, 1.0f);
        if (!writeWav(dir / (name + ".wav"), wave)) {
            std::cerr << "make_assets: cannot write " << (dir / (name + ".wav")) << "\n";
            return false;
        }
    }
    std::cout << "make_assets: " << all.size() << " sounds in " << dir << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv) {
    fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(LANERUSH_SOURCE_DIR);
    std::string why;
    const fs::path titleFont = lr::findFont(lr::FontWeight::bold, &why);
    if (titleFont.empty()) {
        std::cerr << "make_assets: " << why << "\n";
        return 2;
    }
    if (TTF_Init() != 0) {
        std::cerr << "make_assets: SDL_ttf cannot start: " << TTF_GetError() << "\n";
        return 2;
    }
    bool ok = makePictures(root / "art", titleFont) &&
              makeIcons(root / "desktop" / "icons", root / "art") && makeSounds(root / "sounds");
    TTF_Quit();
    return ok ? 0 : 1;
}
