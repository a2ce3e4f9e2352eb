#include "player/effects.h"

#include "host/game.h"
#include "menus/menu_state.h"

namespace lr {

namespace {
/// The scale a parallax picture is given when it starts again (a z scale of 0, as designed).
constexpr vec3 kRestartScale{57, 90, 0};

/// Remainder of whole-number division that stays within [0, n) for negative values too.
int32_t wrap(int32_t i, int32_t n) { return ((i % n) + n) % n; }
} // namespace

// ---------------------------------------------------------------- colour cycles

Colour* ImageColourTarget::colourOf(SceneObject o) {
    Image* i = o.image();
    return i ? &i->colour : nullptr;
}

Colour* SpriteColourTarget::colourOf(SceneObject o) {
    Sprite* s = o.sprite();
    return s ? &s->colour : nullptr;
}

template <class Target> void ColourCycle<Target>::begin() {
    int32_t n = static_cast<int32_t>(m_colors.size());
    if (n == 0) return;
    // A start index outside the list would read past it; it is taken round the list instead.
    Index = wrap(Index, n);
    startColor = m_colors[static_cast<size_t>(Index)];
    nextIndex = (Index + 1) % n;
}

template <class Target> void ColourCycle<Target>::tick() {
    int32_t n = static_cast<int32_t>(m_colors.size());
    if (n == 0) return;
    blend = static_cast<float>((clock() - static_cast<double>(lastChange)) / speed);
    if (blend >= 1) {
        nextIndex = (Index + 2) % n;
        Index = (Index + 1) % n;
        lastChange = static_cast<float>(clock());
        return;
    }
    Colour* target = Target::colourOf(object());
    if (!target) return;
    *target = glm::mix(m_colors[static_cast<size_t>(Index)],
                       m_colors[static_cast<size_t>(nextIndex)], blend);
}

template class ColourCycle<ImageColourTarget>;
template class ColourCycle<SpriteColourTarget>;

// ---------------------------------------------------------------- colorimage

void colorimage::begin() { startTime = static_cast<float>(clock()); }

void colorimage::tick() {
    Image* image = object().image();
    if (!image) return;
    float g =
        static_cast<float>((clock() - static_cast<double>(startTime)) / duration) * deltaTime();
    // The designers' 255 is a saturated component: red, blue and alpha show at full (1).
    image->colour = {1, g, 1, 1};
}

// ---------------------------------------------------------------- parallax

void parallax::tick() {
    if (shared<menu3State>().lss) return;
    if (!pic1) return;
    scroll(pic1);
    if (!pic2) return;
    scroll(pic2);
}

void parallax::scroll(SceneObject pic) const {
    vec3 p = pic.localPosition();
    if (p.y > distanceY) {
        pic.setLocalPosition(p + vec3{0, s, 0});
    } else {
        pic.setLocalPosition({0, avalie, 0});
        pic.setLocalScale(kRestartScale);
    }
}

// ---------------------------------------------------------------- trackmove

void trackmove::tick() {
    textureOffset = {0, static_cast<float>(clock() * static_cast<double>(speed))};
    Sprite* sprite = object().sprite();
    if (!sprite) return;
    sprite->textureOffset = textureOffset;
}

// ---------------------------------------------------------------- rotaratecs

void rotaratecs::begin() { setTimeScale(1); }

void rotaratecs::tick() { object().rotateZ(turn * deltaTime()); }

} // namespace lr
