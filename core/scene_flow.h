#pragma once
// Moving between scenes: the splash and loading screens, the result panel's restart and menu
// buttons, and the keyboard shortcut that unlocks the next level.
#include <cstdint>
#include <string>

#include "host/behaviour.h"
#include "host/registry.h"

namespace lr {

/// The main menu scene, where every splash and every "back to the menu" leads.
inline constexpr const char* kMenuScene = "main_level";
/// The text the loading screen shows while it waits.
inline constexpr const char* kLoadingText = "Loading...";
/// The hardware key that unlocks the next level and returns to the menu, as the host names it.
inline constexpr const char* kUnlockKey = "d";

/// What every splash screen shares: a touch skips straight to the menu, otherwise a timed
/// wait loads it. Both act only while the time scale is exactly 1.
class SplashScreen : public Behaviour {
  protected:
    /// One or more touches down: asks for the menu at once and says so.
    bool skippedByTouch() const;
    /// Waits `delay` scaled seconds (standing still at time scale 0), then loads the menu.
    Sequence loadSequence(float delay);

    bool loadingStarted = false; // the wait is started once
};

/// The splash with a pulsing "Loading..." text.
class splashmahvi : public SplashScreen {
  public:
    float sec = 0; ///< seconds of scaled time before the menu loads

  private:
    [[maybe_unused]] int32_t scene = 0; // kept with the designer's data; takes part in no rule

  public:
    SceneObject loadingText;

    static void describe(TypeBuilder<splashmahvi>& t);
    void tick() override;

  private:
    void showLoading();
    void pulseLoading();
};

/// The second splash of the build behaves exactly like splashmahvi: one implementation, two
/// registered names.
using chagesplash = splashmahvi;

/// A plain splash without text: only the touch skip and the timed switch after `l` seconds.
class changesplash : public SplashScreen {
  public:
    float l = 0; ///< seconds of scaled time before the menu loads

    static void describe(TypeBuilder<changesplash>& t);
    void tick() override;
};

/// The result panel's buttons: restart the level or go back to the menu. Showing the panel
/// pauses the game; a request, once made, is repeated every frame until the scene changes.
class mainorrestlevel : public Behaviour {
  private:
    bool restartRequested = false;
    bool menuRequested = false;

  public:
    std::string thislevel; ///< scene name of this level ("level12")

    static void describe(TypeBuilder<mainorrestlevel>& t);
    void begin() override;
    void tick() override;
    /// Restart button.
    void resetlevel_1_100000();
    /// Menu button.
    void mainnnlevel2();
};

/// The D key shortcut of a level: unlocks the next level through the plain store (the board
/// reads it through the secure store's plain fallback) and returns to the menu.
class levels_controller : public Behaviour {
  public:
    std::string nextlevel; ///< level key of the following level ("level8")

    static void describe(TypeBuilder<levels_controller>& t);
    void tick() override;
};

} // namespace lr
