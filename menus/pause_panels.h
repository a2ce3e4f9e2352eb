#pragma once
// Pause and time-scale panels: the pause panel family (menu, menu3, menuselectcar,
// reversecar), scaletime, timescalestop and the erase button menutools.
#include "host/behaviour.h"
#include "host/game.h" // shared<S>()
#include "menus/menu_common.h"
#include "menus/menu_state.h"

namespace lr {

/// A pause panel: `pause` and `play` ask for the Paused or the Playing look, and the next tick
/// shows it (pause step first, then resume step). Members differ only in the constants of
/// `Self`: kWithTexts (the `texts` object and the class-wide menu3.lss follow the look) and
/// kSetsTimeScale (the steps set the time scale to 0 or 1).
template <class Self> class PausePanel : public Behaviour {
  public:
    SceneObject pausebtn; ///< shown while playing
    SceneObject Playbtn;  ///< shown while paused
    SceneObject texts;    ///< menu3 only: shown while paused
    SceneObject panel;    ///< shown while paused

    void pause() { pauseRequested = true; }
    void pause2() { pauseRequested = false; }
    void play() { resumeRequested = true; }
    void play2() { resumeRequested = false; }

    static void describe(TypeBuilder<Self>& t) {
        // Fields of the base are named through Self so each member registers as its own type.
        t.about(std::string("A pause panel: `pause` shows the play button and the panel") +
                (Self::kWithTexts ? " and the texts (and sets `menu3.lss`)" : "") +
                ", `play` the pause button again" +
                (Self::kSetsTimeScale ? "; pausing sets the time scale to 0 and playing to 1."
                                      : "; the time scale is only set to 1 at its start.") +
                " Its first frame shows the playing look.");
        if constexpr (Self::kWithTexts) t.writesShared({"menu3.lss"});
        t.template field<SceneObject>("pausebtn", &Self::pausebtn,
                                      "pause button, shown while playing")
            .template field<SceneObject>("Playbtn", &Self::Playbtn,
                                         "play button, shown while paused");
        if constexpr (Self::kWithTexts)
            t.template field<SceneObject>("texts", &Self::texts, "texts shown while paused");
        t.template field<SceneObject>("panel", &Self::panel, "panel shown while paused")
            .op("pause", &Self::pause, "pause at the next frame")
            .op("pause2", &Self::pause2, "withdraw a pending pause")
            .op("play", &Self::play, "resume at the next frame")
            .op("play2", &Self::play2, "withdraw a pending resume");
    }

    void begin() override {
        setTimeScale(1);
        pauseRequested = false;
        // The first tick puts the panel in the playing look.
        resumeRequested = true;
    }

    void tick() override {
        if (pauseRequested) {
            if (!showLook(true)) return;
            pauseRequested = false;
        }
        if (resumeRequested) {
            if (!showLook(false)) return;
            resumeRequested = false;
        }
    }

  private:
    /// The Paused look (play button, texts and panel shown) or the Playing look.
    bool showLook(bool paused) {
        if (!menus::setShown(Playbtn, paused) || !menus::setShown(pausebtn, !paused)) return false;
        if constexpr (Self::kWithTexts)
            if (!menus::setShown(texts, paused)) return false;
        if (!menus::setShown(panel, paused)) return false;
        if constexpr (Self::kWithTexts) shared<menu3State>().lss = paused;
        if constexpr (Self::kSetsTimeScale) setTimeScale(paused ? 0.0f : 1.0f);
        return true;
    }

    bool pauseRequested = false;
    bool resumeRequested = false;
};

class menu : public PausePanel<menu> {
  public:
    static constexpr bool kWithTexts = false;
    static constexpr bool kSetsTimeScale = true;
};

class menu3 : public PausePanel<menu3> {
  public:
    static constexpr bool kWithTexts = true;
    static constexpr bool kSetsTimeScale = true;
};

/// The car selection screen's panel: the look swaps, the time scale is only set by begin.
class menuselectcar : public PausePanel<menuselectcar> {
  public:
    static constexpr bool kWithTexts = false;
    static constexpr bool kSetsTimeScale = false;
};

class reversecar : public PausePanel<reversecar> {
  public:
    static constexpr bool kWithTexts = false;
    static constexpr bool kSetsTimeScale = true;
};

/// scaletime.menus: true holds the time scale at 0.
struct scaletimeState {
    static constexpr const char* stateName = "scaletime";
    bool menus = false;
    static void describe(StateFields<scaletimeState>& f) {
        f.field("menus", &scaletimeState::menus);
    }
};

/// Holds the time scale at 0 or 1 on every tick, by the class-wide flag `menus`.
class scaletime : public Behaviour {
  public:
    void menuss() { shared<scaletimeState>().menus = true; }
    void Stopmenus() { shared<scaletimeState>().menus = false; }
    static void describe(TypeBuilder<scaletime>& t) {
        t.about(
             "Holds the time scale at 0 (`scaletime.menus` true) or 1 on every frame; clears the "
             "flag at its start.")
            .readsShared({"scaletime.menus"})
            .writesShared({"scaletime.menus"});
        t.op("menuss", &scaletime::menuss, "hold the time scale at 0")
            .op("Stopmenus", &scaletime::Stopmenus, "hold the time scale at 1");
    }
    void begin() override { shared<scaletimeState>().menus = false; }
    void tick() override { setTimeScale(shared<scaletimeState>().menus ? 0.0f : 1.0f); }
};

/// Holds the time scale at 0 while its object is active.
class timescalestop : public Behaviour {
  public:
    static void describe(TypeBuilder<timescalestop>& t) {
        t.about("Holds the time scale at 0 on every frame while its object is active (a panel that "
                "pauses play while shown).");
    }
    void tick() override { setTimeScale(0); }
};

/// The erase button: on the tick after `menu2`, every stored preference is deleted.
class menutools : public Behaviour {
  public:
    void menu2() { resetRequested = true; }
    static void describe(TypeBuilder<menutools>& t) {
        t.about(
             "The erase button: the frame after `menu2`, every stored preference of both stores is "
             "deleted.")
            .writesKeys({"every key"});
        t.op("menu2", &menutools::menu2, "erase every stored preference at the next frame");
    }
    void tick() override;

  private:
    bool resetRequested = false;
};

} // namespace lr
