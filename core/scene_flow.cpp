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
    t.field("sec", &splashmahvi::sec).field("loadingText", &splashmahvi::loadingText);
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

void changesplash::describe(TypeBuilder<changesplash>& t) { t.field("l", &changesplash::l); }

void changesplash::tick() {
    if (timeScale() != 1) return;
    if (skippedByTouch()) return;
    if (loadingStarted) return;
    loadingStarted = true;
    start(loadSequence(l));
}

// ---------------------------------------------------------------- result panel buttons

void mainorrestlevel::describe(TypeBuilder<mainorrestlevel>& t) {
    t.field("thislevel", &mainorrestlevel::thislevel)
        .op("resetlevel_1_100000", &mainorrestlevel::resetlevel_1_100000)
        .op("mainnnlevel2", &mainorrestlevel::mainnnlevel2);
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
    t.field("nextlevel", &levels_controller::nextlevel);
}

void levels_controller::tick() {
    if (!input().keyDown(kUnlockKey)) return;
    plainPrefs().setString(nextlevel, keys::kUnlocked);
    loadScene(kMenuScene);
}

} // namespace lr
