#pragma once
// Decorative effects of menus and levels: colour cycles, the magenta fade, the two-picture
// parallax, the scrolling road texture and the spinning object.
#include <vector>

#include "host/behaviour.h"

namespace lr {

/// The colour a colour cycle paints on its own object: the UI image's.
struct ImageColourTarget {
    static constexpr const char* kWhat = "UI image";
    static Colour* colourOf(SceneObject o);
};
/// The colour a colour cycle paints on its own object: the sprite renderer's.
struct SpriteColourTarget {
    static constexpr const char* kWhat = "sprite";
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
        t.about(
            std::string("Cycles the ") + Target::kWhat +
            " colour of its own object through `m_colors`, blending from one colour to the next "
            "over `speed` seconds.");
        t.field("m_colors", &ColourCycle::m_colors, "the colours to cycle through (at least one)")
            .field("Index", &ColourCycle::Index, "index of the colour blended from at the start")
            .field("speed", &ColourCycle::speed, "length of one blend step", "seconds");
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

    static void describe(TypeBuilder<colorimage>& t) {
        t.about("Tints its object's UI image magenta, greening with the time since it began "
                "(green = elapsed / `duration` x frame time).");
        t.field("duration", &colorimage::duration, "time scale of the greening", "seconds");
    }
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
        t.about(
             "A two-picture scrolling background: moves `pic1` and `pic2` by `s` a frame and puts "
             "each back to `avalie` once it is at or below `distanceY`; stands still while a pause "
             "panel is shown (`menu3.lss`).")
            .readsShared({"menu3.lss"});
        t.field("pic1", &parallax::pic1, "first picture")
            .field("pic2", &parallax::pic2, "second picture")
            .field("s", &parallax::s, "scroll step; its sign sets the direction",
                   "local units per frame")
            .field("avalie", &parallax::avalie, "local y a picture restarts at", "local units")
            .field("distanceY", &parallax::distanceY,
                   "local y at or below which a picture restarts", "local units");
    }
    void tick() override;

  private:
    void scroll(SceneObject pic) const;
};

/// Scrolls its sprite's texture vertically with the game clock.
class trackmove : public Behaviour {
  public:
    float speed = 0;

    static void describe(TypeBuilder<trackmove>& t) {
        t.about(
            "Scrolls the texture of its object vertically with the game clock (a moving road).");
        t.field("speed", &trackmove::speed, "texture scroll speed", "texture units per second");
    }
    void tick() override;

  private:
    vec2 textureOffset{0, 0};
};

/// Spins its object about its own z axis at `turn` degrees per second; starting it resumes
/// the game (time scale 1).
class rotaratecs : public Behaviour {
  public:
    float turn = 0;

    static void describe(TypeBuilder<rotaratecs>& t) {
        t.about(
            "Spins its object about its own z axis at `turn` degrees a second; sets the time scale "
            "to 1 at its start.");
        t.field("turn", &rotaratecs::turn, "spin rate", "degrees per second");
    }
    void begin() override;
    void tick() override;
};

} // namespace lr
