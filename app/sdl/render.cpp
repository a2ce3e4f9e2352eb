#include "app/sdl/render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app/active_walk.h"
#include "app/font_lookup.h"
#include "app/sdl/quad_geometry.h"
#include "host/format.h"
#include "host/game.h"

namespace lr {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxFontPixels = 600;

// Drawing effects, in real seconds (they play on while a panel stops the game's time).
constexpr double kPopSeconds = 0.3;    // a picked-up gem grows and fades
constexpr double kPointsSeconds = 0.8; // its "+1000" floats up and fades
constexpr float kPointsRise = 1.2f;    // world units the points float up
constexpr double kFlashSeconds = 0.35; // a crash lights the road up
constexpr double kShakeSeconds = 0.45; // and shakes it
constexpr double kStarGap = 0.35;      // stars shown together come in this far apart
constexpr double kStarGrow = 0.25;     // each one grows in this long
constexpr float kPressedShade = 0.7f;  // a held button's image is this much darker
constexpr const char* kEarnedStar = "star_on";

/// A flat placement on the game screen: screen point = origin + v.xy · factor for a vector v
/// of the object's space (world units for sprites, canvas units for the UI).
struct Projection {
    vec2 origin{0, 0};
    float factor = 1;
};

Projection worldProjection(const Game& game) {
    // The main camera's orthographic view is affine: two points of it give the whole map.
    vec3 o = game.worldToScreen({0, 0, 0});
    vec3 x = game.worldToScreen({1, 0, 0});
    return {{o.x, o.y}, x.x - o.x};
}
Projection canvasProjection(vec2 screen) { return {screen / 2.0f, 1.0f / canvasScale(screen)}; }

/// The quad of a rectangle `size` centred at `centre`, turned by `rotation`, in the space of
/// `proj`, as it lands in the output.
Quad placeQuad(const ScreenView& view, const Projection& proj, vec3 centre, quat rotation,
               vec2 size) {
    auto toOut = [&](vec3 v) { return view.toOutput(proj.origin + vec2(v.x, v.y) * proj.factor); };
    vec3 bl = centre + rotation * vec3(-size.x / 2, -size.y / 2, 0);
    vec2 o = toOut(bl);
    return {o, toOut(bl + rotation * vec3(size.x, 0, 0)) - o,
            toOut(bl + rotation * vec3(0, size.y, 0)) - o};
}

uint8_t channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color sdlColour(Colour c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

} // namespace

// ---------------------------------------------------------------- the cache

/// What the drawing effects remember from frame to frame: the pops playing, the last crash,
/// when each shown star came in and the button under a held finger.
struct DrawEffects {
    struct Pop {
        double start = -1;
        uint32_t index = UINT32_MAX, gen = 0; // the pickup, drawn by the pop from now on
        vec3 position{0, 0, 0};
        vec2 size{0, 0};
        SDL_Texture* picture = nullptr; // the cache's, which outlives the pickup
        int32_t points = 0;
    };
    struct StarShow {
        uint32_t gen, parent;
        double start;
        uint64_t seen;
    };
    uint64_t frame = UINT64_MAX; // the game frame observed last
    double now = 0;
    std::array<Pop, 8> pops{};
    size_t nextPop = 0;
    double crashAt = -1e9;
    float crashStrength = 0;
    std::unordered_map<uint32_t, StarShow> stars; // by object index
    uint32_t pressed = UINT32_MAX, pressedGen = 0;
    SceneObject frontendHeld; // set by the window before each drawing
};

struct DrawCache::Impl {
    struct Text {
        uint32_t gen = 0;
        std::string text;
        int pixels = 0, wrap = 0;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    struct Item {
        int order;
        uint32_t seq, index;
    };

    SDL_Renderer* renderer;
    std::unordered_map<std::string, SDL_Texture*> pictures;
    bool ttf = false;
    std::vector<char> fontData;
    std::unordered_map<int, TTF_Font*> fonts;
    std::unordered_map<uint32_t, Text> labels; // by object index
    std::deque<Text> ownTexts;                 // stays put as it grows
    std::string pointsText;
    std::vector<std::string> missing; // picture names asked for and not found
    size_t renders = 0;
    // Per-frame lists, kept so that a frame allocates nothing once they have grown.
    std::vector<Item> sprites;
    DrawEffects fx;
    std::vector<uint32_t> ui;
    std::vector<QuadVertex> pieces;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // The notice of drawNotice, rendered again only when its text changes.
    SDL_Texture* notice = nullptr;
    std::string noticeText;
    int noticePixels = 0, noticeW = 0, noticeH = 0;

    explicit Impl(SDL_Renderer* r) : renderer(r) {}
    ~Impl() {
        SDL_DestroyTexture(notice);
        for (auto& [name, t] : pictures)
            SDL_DestroyTexture(t);
        for (auto& [i, t] : labels)
            SDL_DestroyTexture(t.texture);
        for (auto& t : ownTexts)
            SDL_DestroyTexture(t.texture);
        for (auto& [px, f] : fonts)
            TTF_CloseFont(f);
        if (ttf) TTF_Quit();
    }

    void loadPictures(const std::vector<fs::path>& dirs) {
        std::error_code ec;
        for (auto& dir : dirs)
            for (auto& e : fs::directory_iterator(dir, ec)) {
                if (e.path().extension() != ".png") continue;
                std::string name = e.path().stem().string();
                if (pictures.count(name)) continue; // the first folder wins
                SDL_Surface* s = IMG_Load(e.path().string().c_str());
                if (!s) continue;
                SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
                SDL_FreeSurface(s);
                if (!t) continue;
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                pictures.emplace(std::move(name), t);
            }
    }
    void loadFont() {
        ttf = TTF_Init() == 0;
        // Without a font the labels are left out; the commands that draw have refused to
        // start by then (app/sdl_frontends.cpp). Read in one piece: a byte at a time costs
        // more than the pictures of a screenshot.
        std::ifstream in(findFont(FontWeight::regular, nullptr), std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        fontData.resize(size > 0 ? static_cast<size_t>(size) : 0);
        in.seekg(0);
        if (!fontData.empty() && !in.read(fontData.data(), size)) fontData.clear();
    }

    SDL_Texture* picture(const std::string& name) {
        if (name.empty()) return nullptr;
        auto it = pictures.find(name);
        if (it != pictures.end()) return it->second;
        if (std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
        return nullptr;
    }
    TTF_Font* font(int pixels) {
        if (!ttf || fontData.empty()) return nullptr;
        auto it = fonts.find(pixels);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFontRW(
            SDL_RWFromConstMem(fontData.data(), static_cast<int>(fontData.size())), 1, pixels);
        if (f) TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
        fonts.emplace(pixels, f);
        return f;
    }
    /// The label's text texture, rendered in white (its colour is applied when drawn).
    const Text* text(uint32_t index, const ObjectData& d, int pixels, int wrap) {
        Text& t = labels[index];
        if (t.texture && t.gen == d.gen && t.pixels == pixels && t.wrap == wrap &&
            t.text == d.label->text)
            return &t;
        SDL_DestroyTexture(t.texture);
        t = Text{d.gen, d.label->text, pixels, wrap, nullptr, 0, 0};
        render(t);
        return t.texture ? &t : nullptr;
    }
    /// Renders a text of the drawing's own (the points of a pickup), once per text and size.
    const Text* ownText(const std::string& text, int pixels) {
        for (Text& t : ownTexts)
            if (t.pixels == pixels && t.text == text) return t.texture ? &t : nullptr;
        ownTexts.push_back(Text{0, text, pixels, 0, nullptr, 0, 0});
        render(ownTexts.back());
        return ownTexts.back().texture ? &ownTexts.back() : nullptr;
    }
    void render(Text& t) {
        TTF_Font* f = font(t.pixels);
        SDL_Surface* s =
            f ? TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), SDL_Color{255, 255, 255, 255},
                                               static_cast<uint32_t>(t.wrap))
              : nullptr;
        ++renders;
        if (!s) return;
        t.texture = SDL_CreateTextureFromSurface(renderer, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    /// Forgets the text of labels whose object is gone.
    void dropStaleLabels(Game& game) {
        for (auto it = labels.begin(); it != labels.end();) {
            ObjectData* d = game.data(it->first, it->second.gen);
            if (d && d->label) {
                ++it;
                continue;
            }
            SDL_DestroyTexture(it->second.texture);
            it = labels.erase(it);
        }
    }

    /// Draws the quad filled with `texture` (or plain colour), the texture scrolled by `offset`.
    void drawQuad(const Quad& q, SDL_Texture* texture, SDL_Color c, vec2 offset) {
        Span us[2], vs[2];
        int nu = 1, nv = 1, texels = 0;
        us[0] = vs[0] = {0, 1, 0, 1};
        if (texture) {
            nu = wrapSpans(offset.x, us);
            nv = wrapSpans(offset.y, vs);
            int w = 0, h = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
            texels = std::max(w, h);
        }
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        pieces.clear();
        indices.clear();
        quadTriangles(q, {us, nu, vs, nv, texels},
                      {static_cast<float>(outW), static_cast<float>(outH)}, pieces, indices);
        if (indices.empty()) return;
        vertices.clear();
        for (const QuadVertex& v : pieces)
            vertices.push_back({{v.position.x, v.position.y}, c, {v.texCoord.x, v.texCoord.y}});
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    }
};

DrawCache::DrawCache(SDL_Renderer* renderer, const std::vector<fs::path>& artDirs)
    : impl_(std::make_unique<Impl>(renderer)) {
    impl_->loadPictures(artDirs);
    impl_->loadFont();
}
DrawCache::~DrawCache() = default;
size_t DrawCache::pictureCount() const { return impl_->pictures.size(); }
size_t DrawCache::textRenders() const { return impl_->renders; }
const std::vector<std::string>& DrawCache::missingPictures() const { return impl_->missing; }

// ---------------------------------------------------------------- drawing effects

namespace {

bool held(TouchPhase p) { return p != TouchPhase::Ended && p != TouchPhase::Canceled; }

/// The button a held pointer or finger is on, if any.
SceneObject heldButton(Game& game) {
    const Input& in = game.input();
    if (in.pointerHeld() && !in.pointerUp()) return buttonAt(game, in.pointerPosition());
    for (const Touch& t : in.touches())
        if (held(t.phase)) return buttonAt(game, t.position);
    return {};
}

void startPop(DrawEffects& fx, const DrawEffects::Pop& pop) {
    fx.pops[fx.nextPop] = pop;
    fx.nextPop = (fx.nextPop + 1) % fx.pops.size();
}

bool popping(const DrawEffects& fx, uint32_t index, uint32_t gen) {
    for (auto& p : fx.pops)
        if (p.index == index && p.gen == gen && fx.now - p.start < kPointsSeconds) return true;
    return false;
}

/// The pickup a rule announced is drawn by its pop from now on, where it was taken; when it is
/// gone already (or pops already), the points show on the car that took it.
void popPickup(DrawCache::Impl& c, const GameEvent& e) {
    DrawEffects& fx = c.fx;
    const ObjectData* d = e.other.data();
    if (d && d->sprite && !popping(fx, e.other.index(), d->gen)) {
        vec3 scale = e.other.lossyScale();
        startPop(fx, {fx.now, e.other.index(), d->gen, e.other.position(),
                      d->sprite->size * vec2(scale), c.picture(d->sprite->picture), e.value});
    } else if (e.subject) {
        startPop(fx, {fx.now, UINT32_MAX, 0, e.subject.position(), {0, 0}, nullptr, e.value});
    }
}

/// What the rules announced in the frame: each pickup pops, a lost level flashes and shakes
/// hard, a lost life lighter.
void followEvents(Game& game, DrawCache::Impl& c) {
    float crash = 0;
    for (const GameEvent& e : game.events().lastFrame()) {
        if (e.kind == GameEvent::Kind::Pickup) popPickup(c, e);
        if (e.kind == GameEvent::Kind::Lost) crash = 1;
        if (e.kind == GameEvent::Kind::LifeLost) crash = std::max(crash, 0.5f);
    }
    if (crash == 0) return;
    c.fx.crashAt = c.fx.now;
    c.fx.crashStrength = crash;
}

/// An earned star shown under the same parent as others that came in lately waits its turn.
void noteStar(DrawEffects& fx, uint32_t index, const ObjectData& d) {
    auto it = fx.stars.find(index);
    if (it != fx.stars.end() && it->second.gen == d.gen) {
        it->second.seen = fx.frame;
        return;
    }
    double start = fx.now;
    for (auto& [i, s] : fx.stars)
        if (s.parent == d.parent && s.seen == fx.frame) start = std::max(start, s.start + kStarGap);
    fx.stars[index] = {d.gen, d.parent, start, fx.frame};
}

/// Looks at the frame the game has just run, once per frame.
void observe(Game& game, DrawCache::Impl& c) {
    DrawEffects& fx = c.fx;
    if (fx.frame == game.time().frame) return;
    fx.frame = game.time().frame;
    fx.now = game.time().unscaledClock;
    forEachActive(game, [&](uint32_t i, ObjectData& d) {
        if (d.image && d.image->picture == kEarnedStar) noteStar(fx, i, d);
    });
    followEvents(game, c);
    std::erase_if(fx.stars, [&](const auto& s) { return s.second.seen != fx.frame; });
    SceneObject b = fx.frontendHeld ? fx.frontendHeld : heldButton(game);
    fx.pressed = b ? b.index() : UINT32_MAX;
    fx.pressedGen = b ? b.data()->gen : 0;
}

/// How far the world drawing is shaken now, in output pixels.
vec2 shakeOffset(const DrawEffects& fx, const ScreenView& view) {
    double t = fx.now - fx.crashAt;
    if (t < 0 || t >= kShakeSeconds) return {0, 0};
    float amount = 22 * fx.crashStrength * view.scale * static_cast<float>(1 - t / kShakeSeconds);
    float a = static_cast<float>(t) * 53, b = static_cast<float>(t) * 41;
    return {amount * std::sin(a), amount * std::cos(b)};
}

} // namespace

void DrawCache::observe(Game& game) { lr::observe(game, *impl_); }
void DrawCache::setHeldButton(SceneObject button) { impl_->fx.frontendHeld = button; }

// ---------------------------------------------------------------- drawing

namespace {

void drawBackground(Game& game, SDL_Renderer* r, const ScreenView& view) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SceneObject cam = game.mainCamera();
    SDL_Color bg = cam ? sdlColour(cam.camera()->background) : SDL_Color{0, 0, 0, 255};
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_FRect box{view.left, view.top, view.screen.x * view.scale, view.screen.y * view.scale};
    SDL_RenderFillRectF(r, &box);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

/// A hidden sprite still tints the sprites of its children: a car drawn by a model child (the
/// garage choice) takes the colour the rules give the car's own sprite (crash grey, blinks).
Colour hiddenTint(Game& game, uint32_t index) {
    Colour tint{1, 1, 1, 1};
    for (uint32_t i = game.dataAt(index).parent; i != UINT32_MAX; i = game.dataAt(i).parent) {
        const ObjectData& d = game.dataAt(i);
        if (d.sprite && !d.sprite->visible) tint = tint * d.sprite->colour;
    }
    return tint;
}

void drawSprites(Game& game, DrawCache::Impl& c, const ScreenView& view) {
    std::sort(c.sprites.begin(), c.sprites.end(), [](const auto& a, const auto& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    Projection proj = worldProjection(game);
    proj.origin += shakeOffset(c.fx, view) / view.scale;
    for (auto& item : c.sprites) {
        SceneObject o = game.handle(item.index);
        const Sprite& s = *game.dataAt(item.index).sprite;
        vec3 scale = o.lossyScale();
        Quad q = placeQuad(view, proj, o.position(), o.rotation(), s.size * vec2(scale.x, scale.y));
        c.drawQuad(q, c.picture(s.picture), sdlColour(s.colour * hiddenTint(game, item.index)),
                   s.textureOffset);
    }
}

void drawLabel(Game& game, DrawCache::Impl& c, const ScreenView& view, uint32_t index,
               const ObjectData& d) {
    const Label& l = *d.label;
    if (l.text.empty()) return;
    SceneObject o = game.handle(index);
    vec3 scale = o.lossyScale();
    float outPerCanvas = view.scale / canvasScale(view.screen);
    int pixels =
        std::clamp(static_cast<int>(std::lround(l.fontSize * std::abs(scale.y) * outPerCanvas)), 1,
                   kMaxFontPixels);
    int wrap =
        std::max(0, static_cast<int>(std::lround(l.size.x * std::abs(scale.x) * outPerCanvas)));
    const DrawCache::Impl::Text* t = c.text(index, d, pixels, wrap);
    if (!t) return;
    vec2 size = vec2(static_cast<float>(t->w), static_cast<float>(t->h)) / outPerCanvas;
    Quad q = placeQuad(view, canvasProjection(view.screen), o.position(), o.rotation(), size);
    c.drawQuad(q, t->texture, sdlColour(l.colour), {0, 0});
}

/// The size of an earned star as it comes in: nothing before its turn, then a quick growth
/// past its size and back. Other images keep their size.
float starGrowth(const DrawEffects& fx, uint32_t index) {
    auto it = fx.stars.find(index);
    if (it == fx.stars.end()) return 1;
    double t = (fx.now - it->second.start) / kStarGrow;
    if (t < 0) return 0;
    if (t >= 1) return 1;
    return static_cast<float>(t < 0.7 ? 1.25 * t / 0.7 : 1.25 - 0.25 * (t - 0.7) / 0.3);
}

/// The pops of picked-up gems and their points floating up, over the world sprites.
void drawPops(Game& game, DrawCache::Impl& c, const ScreenView& view) {
    Projection proj = worldProjection(game);
    proj.origin += shakeOffset(c.fx, view) / view.scale;
    const float outPerCanvas = view.scale / canvasScale(view.screen);
    for (auto& p : c.fx.pops) {
        double t = c.fx.now - p.start;
        if (p.start < 0 || t < 0 || t >= kPointsSeconds) continue;
        if (p.picture && t < kPopSeconds) {
            float u = static_cast<float>(t / kPopSeconds);
            Quad q = placeQuad(view, proj, p.position, quat(1, 0, 0, 0), p.size * (1 + 0.8f * u));
            c.drawQuad(q, p.picture, sdlColour({1, 1, 1, 1 - u}), {0, 0});
        }
        float v = static_cast<float>(t / kPointsSeconds);
        formatInt(p.points, c.pointsText);
        c.pointsText.insert(c.pointsText.begin(), '+');
        const auto* text =
            c.ownText(c.pointsText, std::max(1, static_cast<int>(std::lround(56 * outPerCanvas))));
        if (!text) continue;
        vec2 size = vec2(static_cast<float>(text->w), static_cast<float>(text->h)) / view.scale /
                    proj.factor;
        vec3 at = p.position + vec3(0, 0.4f + kPointsRise * v, 0);
        float alpha = 1 - v * v;
        Quad shadow = placeQuad(view, proj, at + vec3(0.03f, -0.03f, 0), quat(1, 0, 0, 0), size);
        c.drawQuad(shadow, text->texture, sdlColour({0, 0, 0, 0.8f * alpha}), {0, 0});
        Quad q = placeQuad(view, proj, at, quat(1, 0, 0, 0), size);
        c.drawQuad(q, text->texture, sdlColour({1, 0.86f, 0.2f, alpha}), {0, 0});
    }
}

/// A crash lights the whole road up for a moment, white turning red.
void drawFlash(const DrawCache::Impl& c, SDL_Renderer* r, const ScreenView& view) {
    double t = c.fx.now - c.fx.crashAt;
    if (t < 0 || t >= kFlashSeconds) return;
    float u = static_cast<float>(t / kFlashSeconds);
    SDL_Color col = sdlColour({1, 1 - 0.7f * u, 1 - 0.8f * u, 0.6f * c.fx.crashStrength * (1 - u)});
    SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
    SDL_FRect box{view.left, view.top, view.screen.x * view.scale, view.screen.y * view.scale};
    SDL_RenderFillRectF(r, &box);
}

void drawUi(Game& game, DrawCache::Impl& c, const ScreenView& view) {
    Projection proj = canvasProjection(view.screen);
    for (uint32_t i : c.ui) {
        const ObjectData& d = game.dataAt(i);
        if (d.image) {
            SceneObject o = game.handle(i);
            vec3 scale = o.lossyScale() * starGrowth(c.fx, i);
            Colour colour = d.image->colour;
            if (i == c.fx.pressed && d.gen == c.fx.pressedGen)
                colour = Colour(vec3(colour) * kPressedShade, colour.a);
            Quad q = placeQuad(view, proj, o.position(), o.rotation(),
                               d.image->size * vec2(scale.x, scale.y));
            c.drawQuad(q, c.picture(d.image->picture), sdlColour(colour), {0, 0});
        }
        if (d.label) drawLabel(game, c, view, i, d);
    }
}

} // namespace

void setWindowIcon(SDL_Window* window, const std::vector<fs::path>& artDirs) {
    std::error_code ec;
    for (auto& dir : artDirs) {
        const fs::path file = dir / "icon.png";
        if (!fs::is_regular_file(file, ec)) continue;
        if (SDL_Surface* icon = IMG_Load(file.c_str())) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
        return;
    }
}

void drawFrame(Game& game, SDL_Renderer* renderer, DrawCache& cache, const ScreenView& view) {
    DrawCache::Impl& c = *cache.impl_;
    observe(game, c);
    c.sprites.clear();
    c.ui.clear();
    uint32_t seq = 0;
    forEachActive(game, [&](uint32_t i, ObjectData& d) {
        if (d.sprite && d.sprite->visible && !popping(c.fx, i, d.gen))
            c.sprites.push_back({d.sprite->order, seq++, i});
        if (d.image || d.label) c.ui.push_back(i);
    });
    drawBackground(game, renderer, view);
    drawSprites(game, c, view);
    drawPops(game, c, view);
    drawFlash(c, renderer, view);
    drawUi(game, c, view);
    c.dropStaleLabels(game);
}

void drawNotice(SDL_Renderer* renderer, DrawCache& cache, const ScreenView& view,
                const std::string& text) {
    DrawCache::Impl& c = *cache.impl_;
    const float width = view.screen.x * view.scale;
    const int pixels = std::clamp(static_cast<int>(std::lround(width / 30)), 8, kMaxFontPixels);
    if (c.noticeText != text || c.noticePixels != pixels) {
        SDL_DestroyTexture(c.notice);
        c.notice = nullptr;
        c.noticeText = text;
        c.noticePixels = pixels;
        TTF_Font* f = c.font(pixels);
        SDL_Surface* s =
            f ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                               static_cast<uint32_t>(width * 0.94f))
              : nullptr;
        if (s) {
            c.notice = SDL_CreateTextureFromSurface(renderer, s);
            c.noticeW = s->w;
            c.noticeH = s->h;
            SDL_FreeSurface(s);
        }
    }
    const float h = static_cast<float>(c.notice ? c.noticeH : pixels) + width * 0.04f;
    SDL_FRect band{view.left, view.top, width, h};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 140, 20, 20, 230);
    SDL_RenderFillRectF(renderer, &band);
    if (!c.notice) return;
    SDL_FRect at{view.left + (width - static_cast<float>(c.noticeW)) / 2, view.top + width * 0.02f,
                 static_cast<float>(c.noticeW), static_cast<float>(c.noticeH)};
    SDL_RenderCopyF(renderer, c.notice, nullptr, &at);
}

void drawFocusRing(Game& game, SDL_Renderer* renderer, const ScreenView& view, SceneObject button) {
    const ObjectData* d = button.data();
    if (!d || (!d->image && !d->label)) return;
    const vec3 s = button.lossyScale();
    const vec2 size =
        (d->image ? d->image->size : d->label->size) * vec2(std::abs(s.x), std::abs(s.y));
    const vec2 screen = game.screenSize();
    const float perCanvas = view.scale / canvasScale(screen); // output pixels per canvas unit
    const vec2 centre = view.toOutput(canvasToScreen(vec2(button.position()), screen));
    // A bright ring a little outside the button, thick enough to see at a glance, with a dark
    // edge so it shows on light and dark pictures alike.
    const float gap = 10 * perCanvas, thick = std::max(2.0f, 12 * perCanvas);
    const float w = size.x * perCanvas + 2 * gap, h = size.y * perCanvas + 2 * gap;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    auto frame = [&](float grow, float t, SDL_Color c) {
        const float l = centre.x - w / 2 - grow, top = centre.y - h / 2 - grow;
        const float ww = w + 2 * grow, hh = h + 2 * grow;
        const SDL_FRect sides[4] = {
            {l, top, ww, t}, {l, top + hh - t, ww, t}, {l, top, t, hh}, {l + ww - t, top, t, hh}};
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectsF(renderer, sides, 4);
    };
    frame(thick / 2, thick * 2, SDL_Color{20, 20, 30, 200});
    frame(0, thick, SDL_Color{255, 210, 40, 255});
}

ScreenshotCamera::ScreenshotCamera(Game& game) : game_(game) {
    vec2 screen = game.screenSize();
    surface_ = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(screen.x), static_cast<int>(screen.y), 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (renderer_)
        cache_ = std::make_unique<DrawCache>(renderer_, assetDirs(game.sceneDirs(), "art"));
}
ScreenshotCamera::~ScreenshotCamera() {
    cache_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}
void ScreenshotCamera::observe() {
    if (cache_) cache_->observe(game_);
}
bool ScreenshotCamera::draw(std::string* error) {
    if (!cache_) {
        if (error) *error = SDL_GetError();
        return false;
    }
    vec2 screen = game_.screenSize();
    drawFrame(game_, renderer_, *cache_, letterbox(screen, screen.x, screen.y));
    SDL_RenderPresent(renderer_);
    return true;
}
bool ScreenshotCamera::write(const fs::path& file, std::string* error) {
    std::string why;
    bool ok = draw(&why);
    std::error_code ec;
    if (ok && file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    ok = ok && IMG_SavePNG(surface_, file.string().c_str()) == 0;
    if (!ok && error) *error = file.string() + ": " + (why.empty() ? SDL_GetError() : why);
    return ok;
}

bool writeScreenshot(Game& game, const fs::path& file, std::string* error) {
    ScreenshotCamera camera(game);
    return camera.write(file, error);
}

} // namespace lr
