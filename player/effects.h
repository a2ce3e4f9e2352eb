#pragma once
// Decorative effects of menus and levels: colour cycles, the magenta fade, the two-picture
// parallax, the scrolling road texture and the spinning object.
#include <vector>

#include "host/behaviour.h"

namespace lr {

/// The colour a colour cycle paints on its own object: the UI image's.
struct ImageColourTarget {
    static Colour* colourOf(SceneObject o);
};
/// The colour a colour cycle paints on its own object: the sprite renderer's.
struct SpriteColourTarget {
    static Colour* colourOf(SceneObject o);
};

/// Blends the target colour through `m_colors`, one step every `speed` seconds of game clock,
/// starting again at the first colour after the last.
template <class Target> class ColourCycle : public Behaviour {
  public:
    std::vector<Colour> m_colors;
    int32_t Index = 0;
    float speed = 1;

    static void describe(TypeBuilder<ColourCycle>& t) {
        t.field("m_colors", &ColourCycle::m_colors)
            .field("Index", &ColourCycle::Index)
            .field("speed", &ColourCycle::speed);
    }
    void begin() override;
    void tick() override;

  private:
    Colour startColor{0, 0, 0, 0};
    int32_t nextIndex = 0;
    float lastChange = 0;
    float blend = 0;
};

extern template class ColourCycle<ImageColourTarget>;
extern template class ColourCycle<SpriteColourTarget>;
/// Colour cycle of a UI image.
using sidecolor = ColourCycle<ImageColourTarget>;
/// Colour cycle of a sprite.
using sidecolorsp = ColourCycle<SpriteColourTarget>;

/// Tints the UI image magenta, its green growing with the time since begin.
class colorimage : public Behaviour {
  public:
    float duration = 5;

    static void describe(TypeBuilder<colorimage>& t) { t.field("duration", &colorimage::duration); }
    void begin() override;
    void tick() override;

  private:
    float startTime = 0;
};

/// Scrolls two background pictures by `s` per frame; each one that has reached `distanceY`
/// starts again at `avalie`, so the two take turns. Stands still while menu3 is paused.
class parallax : public Behaviour {
  public:
    SceneObject pic1;
    SceneObject pic2;
    float s = 0;
    float avalie = 0;
    float distanceY = 0;

    static void describe(TypeBuilder<parallax>& t) {
        t.field("pic1", &parallax::pic1)
            .field("pic2", &parallax::pic2)
            .field("s", &parallax::s)
            .field("avalie", &parallax::avalie)
            .field("distanceY", &parallax::distanceY);
    }
    void tick() override;

  private:
    void scroll(SceneObject pic) const;
};

/// Scrolls its sprite's texture vertically with the game clock.
class trackmove : public Behaviour {
  public:
    float speed = 0;

    static void describe(TypeBuilder<trackmove>& t) { t.field("speed", &trackmove::speed); }
    void tick() override;

  private:
    vec2 textureOffset{0, 0};
};

/// Spins its object about its own z axis at `turn` degrees per second; starting it resumes
/// the game (time scale 1).
class rotaratecs : public Behaviour {
  public:
    float turn = 0;

    static void describe(TypeBuilder<rotaratecs>& t) { t.field("turn", &rotaratecs::turn); }
    void begin() override;
    void tick() override;
};

} // namespace lr
