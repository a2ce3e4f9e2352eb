#include "core/scene_flow.h"

#include <cmath>

#include "core/progress_keys.h"
#include "host/input.h"
#include "host/prefs.h"

namespace lr {

// ---------------------------------------------------------------- splash screens

bool SplashScreen::skippedByTouch() const {
    if (input().touchCount() == 0) return false;
    loadScene(kMenuScene);
    return true;
}

Sequence SplashScreen::loadSequence(float delay) {
    co_await wait(delay);
    loadScene(kMenuScene);
}

void splashmahvi::describe(TypeBuilder<splashmahvi>& t) {
    t.about(
        "The splash screen: at its first frame with the time scale at 1 it shows \"Loading...\" in "
        "`loadingText`, pulses the label's alpha once a second and loads \"main_level\" after "
        "`sec` "
        "seconds; a touch loads the menu at once.");
    t.field("sec", &splashmahvi::sec, "wait before the menu loads", "seconds")
        .field("loadingText", &splashmahvi::loadingText,
               "label that shows \"Loading...\" and pulses");
}

void splashmahvi::tick() {
    if (timeScale() != 1) return;
    if (skippedByTouch()) return;
    if (!loadingStarted) {
        loadingStarted = true;
        showLoading();
        start(loadSequence(sec));
    }
    if (loadingStarted) pulseLoading();
}

void splashmahvi::showLoading() {
    // Without its label the splash still waits and loads the menu.
    if (Label* l = loadingText.label()) l->text = kLoadingText;
}

void splashmahvi::pulseLoading() {
    Label* l = loadingText.label();
    if (!l) return;
    // Ping-pong of the scaled clock over a length of 1: in over one second, out over the next.
    double t = std::fmod(clock(), 2.0);
    l->colour.a = static_cast<float>(t <= 1.0 ? t : 2.0 - t);
}

void changesplash::describe(TypeBuilder<changesplash>& t) {
    t.about(
        "A bare splash: loads \"main_level\" `l` seconds after its first frame with the time scale "
        "at 1, or at once on a touch; no text.");
    t.field("l", &changesplash::l, "wait before the menu loads", "seconds");
}

void changesplash::tick() {
    if (timeScale() != 1) return;
    if (skippedByTouch()) return;
    if (loadingStarted) return;
    loadingStarted = true;
    start(loadSequence(l));
}

// ---------------------------------------------------------------- result panel buttons

void mainorrestlevel::describe(TypeBuilder<mainorrestlevel>& t) {
    t.about(
        "The buttons of a result panel: the panel pauses play (time scale 0) when it first shows; "
        "its buttons restart the level or go back to the menu. With both pressed the menu wins.");
    t.namesScene("thislevel");
    t.field("thislevel", &mainorrestlevel::thislevel,
            "scene that the restart button loads (this level)")
        .op("resetlevel_1_100000", &mainorrestlevel::resetlevel_1_100000,
            "restart: load the scene in `thislevel`")
        .op("mainnnlevel2", &mainorrestlevel::mainnnlevel2, "load \"main_level\"");
}

// The panel shows: play pauses. The time scale stays 0 across the load; the scene loaded
// sets it back to 1 at its start.
void mainorrestlevel::begin() { setTimeScale(0); }

void mainorrestlevel::resetlevel_1_100000() { restartRequested = true; }

void mainorrestlevel::mainnnlevel2() { menuRequested = true; }

// The flags are never cleared: the load is asked for again every frame until the scene
// changes. The menu is asked for first, and the host keeps the first request of a frame, so
// with both buttons pressed the menu wins.
void mainorrestlevel::tick() {
    if (menuRequested) loadScene(kMenuScene);
    if (restartRequested) loadScene(thislevel);
}

// ---------------------------------------------------------------- D key shortcut

void levels_controller::describe(TypeBuilder<levels_controller>& t) {
    t.about(
         "A keyboard shortcut for testing: the D key unlocks the level in `nextlevel` (through the "
         "plain store) and goes back to \"main_level\".")
        .writesKeys({"the key in nextlevel"})
        .namesScene("nextlevel");
    t.field("nextlevel", &levels_controller::nextlevel,
            "level key (\"level8\") that the D key unlocks");
}

void levels_controller::tick() {
    if (!input().keyDown(kUnlockKey)) return;
    plainPrefs().setString(nextlevel, keys::kUnlocked);
    loadScene(kMenuScene);
}

} // namespace lr
