// Draws the game's pictures (art/*.png) and synthesises its sounds (sounds/*.wav).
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

struct CarLook {
    Rgba body;
    float length = 1;      ///< share of the picture's height the body takes
    bool lightBar = false; ///< police lights on the roof
    bool roofSign = false; ///< taxi sign
    bool cargo = false;    ///< a long cargo box behind a short cab
};

void drawWheels(Picture& p, float top, float bottom) {
    Rgba tyre = rgb(25, 25, 28);
    for (float y : {top, bottom}) {
        p.fill(tyre, roundRect(4, y, 14, y + 22, 3));
        p.fill(tyre, roundRect(50, y, 60, y + 22, 3));
    }
}

Picture drawCar(const CarLook& look) {
    Picture p(64, 128);
    float y0 = 128 * (1 - look.length) / 2 + 4, y1 = 128 - y0;
    drawWheels(p, y0 + 14, y1 - 36);
    p.fill(shade(look.body, 0.55f), roundRect(8, y0, 56, y1, 14));
    p.fill(look.body, roundRect(10, y0 + 2, 54, y1 - 2, 12));
    p.fill(shade(look.body, 1.25f), roundRect(14, y0 + 6, 50, y0 + 20, 6)); // bonnet shine
    Rgba glass = rgb(40, 60, 85);
    if (look.cargo) {
        p.fill(glass, polygon({{16, y0 + 24}, {48, y0 + 24}, {44, y0 + 34}, {20, y0 + 34}}));
        p.fill(rgb(225, 225, 215), roundRect(9, y0 + 40, 55, y1 - 1, 4));
        p.fill(rgb(190, 190, 180), rect(12, y0 + 50, 52, y0 + 52));
        p.fill(rgb(190, 190, 180), rect(12, y0 + 70, 52, y0 + 72));
    } else {
        p.fill(glass, polygon({{15, y0 + 30}, {49, y0 + 30}, {45, y0 + 46}, {19, y0 + 46}}));
        p.fill(shade(look.body, 0.9f), roundRect(18, y0 + 46, 46, y1 - 34, 5)); // roof
        p.fill(glass, polygon({{19, y1 - 34}, {45, y1 - 34}, {48, y1 - 24}, {16, y1 - 24}}));
    }
    if (look.lightBar) {
        p.fill(rgb(40, 90, 255), roundRect(18, y0 + 56, 32, y0 + 64, 2));
        p.fill(rgb(255, 40, 40), roundRect(32, y0 + 56, 46, y0 + 64, 2));
    }
    if (look.roofSign) p.fill(rgb(250, 250, 240), roundRect(22, y0 + 54, 42, y0 + 64, 2));
    p.fill(rgb(255, 240, 150), ellipse(17, y0 + 5, 5, 3)); // headlights at the front (top)
    p.fill(rgb(255, 240, 150), ellipse(47, y0 + 5, 5, 3));
    p.fill(rgb(200, 20, 20), rect(12, y1 - 5, 22, y1 - 2)); // tail lights
    p.fill(rgb(200, 20, 20), rect(42, y1 - 5, 52, y1 - 2));
    return p;
}

// ---------------------------------------------------------------- pickups and hazards

Picture drawGem(Rgba c) {
    Picture p(64, 64);
    p.fill(shade(c, 0.5f), polygon({{32, 2}, {62, 24}, {32, 62}, {2, 24}}));
    p.fill(c, polygon({{32, 6}, {57, 24}, {32, 56}, {7, 24}}));
    p.fill(shade(c, 1.4f), polygon({{32, 6}, {57, 24}, {32, 24}}));
    p.fill(shade(c, 0.75f), polygon({{7, 24}, {32, 24}, {32, 56}}));
    p.fill(rgb(255, 255, 255, 0.8f), polygon({{20, 14}, {28, 10}, {24, 20}}));
    return p;
}

Picture drawFire(float height, float lean) {
    Picture p(64, 64);
    auto flame = [&](float scale, Rgba c) {
        float top = 62 - 58 * height * scale, r = 20 * scale, cy = 62 - r;
        p.fill(c, ellipse(32, cy, r, r));
        p.fill(c, polygon({{32 - r, cy}, {32 + lean * scale, top}, {32 + r, cy}}));
    };
    flame(1.0f, rgb(210, 40, 20));
    flame(0.7f, rgb(250, 130, 20));
    flame(0.4f, rgb(255, 230, 90));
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

Picture drawRoad() {
    Picture p(256, 512);
    p.fill(rgb(58, 58, 64), rect(0, 0, 256, 512));
    // Speckles, so that a scrolling road is seen to move.
    uint32_t seed = 12345;
    for (int i = 0; i < 900; ++i) {
        seed = seed * 1664525u + 1013904223u;
        int x = static_cast<int>((seed >> 8) % 256);
        seed = seed * 1664525u + 1013904223u;
        int y = static_cast<int>((seed >> 8) % 512);
        p.over(x, y, (seed >> 4) % 2 ? rgb(80, 80, 88) : rgb(45, 45, 50), 1);
    }
    p.fill(rgb(235, 235, 235), rect(8, 0, 16, 512));
    p.fill(rgb(235, 235, 235), rect(240, 0, 248, 512));
    // Two dashed lines make three lanes; 4 dashes per picture height keep it tileable.
    for (float lane : {256.0f / 3, 512.0f / 3})
        for (int d = 0; d < 4; ++d) {
            float y = static_cast<float>(d) * 128 + 32;
            p.fill(rgb(245, 210, 60), rect(lane - 4, y, lane + 4, y + 64));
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

Picture drawBullet() {
    Picture p(16, 32);
    p.fill(rgb(200, 120, 20), roundRect(2, 2, 14, 30, 6));
    p.fill(rgb(255, 220, 90), roundRect(4, 4, 12, 20, 4));
    return p;
}

Picture drawExplosion() {
    Picture p(128, 128);
    p.fill(rgb(200, 40, 20), star(64, 64, 62, 36, 12));
    p.fill(rgb(250, 140, 30), star(64, 64, 46, 26, 10, 0.3f));
    p.fill(rgb(255, 235, 120), ellipse(64, 64, 20, 20));
    return p;
}

// ---------------------------------------------------------------- interface

Picture drawPanel() {
    Picture p(512, 512);
    p.fill(rgb(230, 230, 255, 0.9f), roundRect(0, 0, 512, 512, 40));
    p.fill(rgb(30, 36, 70, 0.94f), roundRect(8, 8, 504, 504, 34));
    p.fill(rgb(50, 60, 110, 0.94f), roundRect(8, 8, 504, 90, 34));
    return p;
}

Picture drawButton() {
    Picture p(320, 120);
    p.fill(rgb(20, 80, 30), roundRect(0, 0, 320, 120, 30));
    p.fill(rgb(60, 170, 70), roundRect(4, 4, 316, 112, 26));
    p.fill(rgb(110, 210, 110), roundRect(14, 8, 306, 50, 20));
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

Picture drawLogo() {
    Picture p(512, 256);
    p.fill(rgb(20, 20, 30), roundRect(0, 40, 512, 216, 40));
    p.fill(rgb(230, 60, 40), roundRect(6, 46, 506, 210, 34));
    for (int d = 0; d < 6; ++d) // a lane line under the title
        p.fill(rgb(250, 220, 60),
               rect(40 + static_cast<float>(d) * 76, 178, 84 + static_cast<float>(d) * 76, 188));
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 84);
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

bool makePictures(const fs::path& dir) {
    fs::create_directories(dir);
    std::vector<std::pair<std::string, Picture>> all;
    const std::array<Rgba, 6> carColours = {rgb(220, 40, 40),  rgb(40, 100, 220),
                                            rgb(40, 170, 70),  rgb(240, 200, 40),
                                            rgb(150, 60, 190), rgb(245, 130, 30)};
    for (size_t i = 0; i < carColours.size(); ++i)
        all.emplace_back("car" + std::to_string(i + 1), drawCar({carColours[i]}));
    all.emplace_back("enemy1", drawCar({rgb(90, 100, 120), 1.0f, false, false, true}));
    all.emplace_back("enemy2", drawCar({rgb(250, 210, 20), 0.85f, false, true}));
    all.emplace_back("enemy3", drawCar({rgb(235, 235, 240), 0.85f, true}));
    all.emplace_back("enemy4", drawCar({rgb(20, 20, 24), 0.8f}));
    const std::array<Rgba, 4> gemColours = {rgb(40, 210, 230), rgb(230, 50, 200), rgb(60, 220, 90),
                                            rgb(250, 190, 30)};
    for (size_t i = 0; i < gemColours.size(); ++i)
        all.emplace_back("gem" + std::to_string(i + 1), drawGem(gemColours[i]));
    for (int i = 1; i <= 4; ++i)
        all.emplace_back("street" + std::to_string(i), drawStreetPiece(i));
    const std::array<std::pair<float, float>, 4> flames = {
        {{0.8f, 0}, {0.95f, 6}, {0.7f, -6}, {1.0f, 2}}};
    for (size_t i = 0; i < flames.size(); ++i)
        all.emplace_back("fire" + std::to_string(i + 1),
                         drawFire(flames[i].first, flames[i].second));
    all.emplace_back("bullet", drawBullet());
    all.emplace_back("star", drawStar(64, rgb(255, 210, 40), rgb(160, 100, 10)));
    all.emplace_back("star_on", drawStar(128, rgb(255, 210, 40), rgb(160, 100, 10)));
    all.emplace_back("star_off", drawStar(128, rgb(110, 110, 120), rgb(60, 60, 66)));
    all.emplace_back("road", drawRoad());
    all.emplace_back("panel", drawPanel());
    all.emplace_back("button", drawButton());
    all.emplace_back("lock", drawLock());
    all.emplace_back("explosion", drawExplosion());
    all.emplace_back("joystick_ring", drawJoystickRing());
    all.emplace_back("joystick_knob", drawJoystickKnob());
    all.emplace_back("sound_on", drawSoundIcon(true));
    all.emplace_back("sound_off", drawSoundIcon(false));
    all.emplace_back("logo", drawLogo());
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
    if (TTF_Init() != 0)
        std::cerr << "make_assets: no fonts (" << TTF_GetError() << "); the logo has no title\n";
    bool ok = makePictures(root / "art") && makeSounds(root / "sounds");
    TTF_Quit();
    return ok ? 0 : 1;
}
