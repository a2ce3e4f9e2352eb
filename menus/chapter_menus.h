#pragma once
// The chapter menus of "main_level" and the page sliders that move strips of level buttons.
// Every button only raises a request flag; the next tick carries it out.
#include <array>
#include <cstddef>
#include <cstdint>

#include "host/behaviour.h"
#include "menus/menu_common.h"

namespace lr {

/// Switches between the two chapters of the main menu.
class main_menu_asli : public Behaviour {
  public:
    SceneObject chapter1;
    SceneObject chapter2;
    SceneObject main_chapter; ///< kept for the scene; no rule uses it
    SceneObject panel;

    void chapter1s() { chapter1Requested = true; }
    void chapter2s() { chapter2Requested = true; }
    static void describe(TypeBuilder<main_menu_asli>& t);
    void begin() override;
    void tick() override;

  private:
    bool chapter1Requested = false;
    bool chapter2Requested = false;
};

/// Shows one of three level groups, or goes back to the buttons that open them.
class menu_mainlevel : public Behaviour {
  public:
    static constexpr size_t kGroups = 3;
    /// `levels1` … `levels3`: the level groups.
    std::array<SceneObject, kGroups> levels;
    /// `btn1` … `btn3`: the buttons that open them.
    std::array<SceneObject, kGroups> btn;
    SceneObject panel;

    static void describe(TypeBuilder<menu_mainlevel>& t);
    void begin() override;
    void tick() override;
    /// level1 … level3 (true) and level1sp … level3sp (false).
    void requestGroup(size_t group, bool on) { levelRequested[group] = on; }
    /// bazgashts (true) and bazgashtsp (false).
    void requestBack(bool on) { backRequested = on; }

  private:
    bool showGroup(size_t group);
    bool showGroupButtons();
    std::array<bool, kGroups> levelRequested{}; // level1Requested … level3Requested
    bool backRequested = false;
};

/// Where a slider reads and writes its object's position.
enum class SliderSpace { World, Local };

/// What every page slider shares: nine page flags raised by page1 … page9 (only 1 … 6 take
/// part in a rule) and the two ways a strip moves toward a page.
template <class Self> class PageSlider : public Behaviour {
  public:
    static constexpr size_t kFlags = 9;
    static constexpr size_t kPages = 6;
    using Targets = std::array<float, kPages>;

    void raisePage(size_t k) { pageFlags[k - 1] = true; }
    static void describePages(TypeBuilder<Self>& t) {
        for (size_t k = 1; k <= kFlags; ++k)
            t.opFn(
                menus::numbered("page", k), [k](Self& s) { s.raisePage(k); },
                "go to page " + std::to_string(k) + " (see above; pages past 6 move nothing)");
    }

  protected:
    bool& flag(size_t k) { return pageFlags[k - 1]; }
    vec3 positionIn(SliderSpace s) const {
        return s == SliderSpace::World ? object().position() : object().localPosition();
    }
    void placeIn(SliderSpace s, vec3 p) {
        if (s == SliderSpace::World)
            object().setPosition(p);
        else
            object().setLocalPosition(p);
    }
    /// Every strip that moves at a fixed speed moves left at 1000 units per second.
    void startStrip() { velocity = vec3(1000, 0, 0); }
    /// Moves the strip left by one frame at `velocity` if its x is at least `target`; true
    /// when it moved.
    bool moveLeftFrom(SliderSpace s, float target) {
        vec3 p = positionIn(s);
        if (p.x < target) return false;
        placeIn(s, p - velocity * deltaTime());
        return true;
    }
    /// Flag k: unless the local x sits exactly on `target`, steps it by `zz`; the flag is
    /// cleared once the new x is at or beyond `target`.
    void stepToward(size_t k, float target, float zz) {
        if (!flag(k)) return;
        vec3 p = object().localPosition();
        if (p.x == target) return;
        p = vec3(p.x + zz, p.y, 0);
        object().setLocalPosition(p);
        if (p.x >= target) flag(k) = false;
    }

    std::array<bool, kFlags> pageFlags{};
    vec3 velocity{0};
};

/// Moves the page strip left, page by page, showing one page object at a time. Its flags stay
/// raised, so the strip only ever moves further left.
class slide : public PageSlider<slide> {
  public:
    static constexpr Targets kTargets{-152, -552, -952, -1352, -1752, -2152};
    int32_t zz = 0; ///< kept for the scene; no rule uses it
    /// `menusss1` … `menusss7`: the page objects.
    std::array<SceneObject, kPages + 1> menusss;

    static void describe(TypeBuilder<slide>& t);
    void begin() override { startStrip(); }
    void tick() override;

  private:
    bool showPageAfter(size_t k);
};

/// Steps a strip by `zz` per frame until it reaches a page.
class slidechap : public PageSlider<slidechap> {
  public:
    static constexpr Targets kTargets{-149, -550, -963, -1815, -2357, -2950};
    float zz = 0;
    std::array<SceneObject, kPages + 1> menusss; ///< kept for the scene; no rule uses them

    static void describe(TypeBuilder<slidechap>& t);
    void tick() override;
};

/// Moves its object by one frame's worth per press: page1 left, page2 right.
class slideper : public PageSlider<slideper> {
  public:
    int32_t zz = 0;                     ///< speed factor
    std::array<SceneObject, 2> menusss; ///< kept for the scene; no rule uses them

    void stoppage(size_t k) { flag(k) = false; }
    static void describe(TypeBuilder<slideper>& t);
    void begin() override { startStrip(); }
    void tick() override;
};

/// Moves the strip left at 1000 units per second and stops on the first frame at or beyond
/// the page asked for.
class slidepp : public PageSlider<slidepp> {
  public:
    static constexpr Targets kTargets{-540, -956, -1365, -2357, -2912, -3475};
    int32_t zz = 0; ///< kept for the scene; no rule uses it

    static void describe(TypeBuilder<slidepp>& t);
    void begin() override { startStrip(); }
    void tick() override;
};

/// First page: placed between `start` and `end`; further pages: as `slide`, without page objects.
class slideppb : public PageSlider<slideppb> {
  public:
    static constexpr Targets kTargets{0, -552, -952, -1352, -1752, -2152}; // flag 1 has none
    int32_t zz = 0;
    SceneObject start;
    SceneObject end;
    int32_t u = 0;

    static void describe(TypeBuilder<slideppb>& t);
    void begin() override { startStrip(); }
    void tick() override;

  private:
    bool placeBetweenEnds();
};

/// A panel that rises (page1, while down) or sinks (page2, while up) by `zz` per frame;
/// pages 3 … 6 step sideways as `slidechap`.
class slideup : public PageSlider<slideup> {
  public:
    static constexpr Targets kTargets{0, 0, -1533, -1815, -2357, -2950}; // flags 1, 2: none
    static constexpr float kRiseStop = 635;
    static constexpr float kRaised = 650;
    float zz = 0;
    int32_t s = 0; ///< 0: panel down, 1: panel up

    static void describe(TypeBuilder<slideup>& t);
    void tick() override;

  private:
    void rise();
    void sink();
};

} // namespace lr
