// The game in a browser page: the window session of `lanerush play`, run by the page's
// animation frames instead of a loop of its own, with the stores in a folder the page keeps
// in IndexedDB. The page (web/page/lanerush.js) loads the stores first, then calls
// lanerush_web_start; the session lives as long as the page, and the page holds its address
// for the other calls.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>
#include <emscripten.h>

#include "app/autopilot.h"
#include "app/play.h"
#include "app/screen.h"
#include "host/dump.h"
#include "host/game.h"
#include "host/object.h"
#include "host/prefs.h"

namespace {

/// The page's session and its clock.
struct Page {
    std::unique_ptr<lr::PlaySession> session;
    /// The autopilot of `lanerush check --play`, while a test has it play the level shown.
    std::unique_ptr<lr::LevelPilot> pilot;
    std::string pilotScene; ///< the scene the autopilot was made for
    double lastMs = 0;
    bool hidden = false, ended = false;
};

/// A text for the page, in memory it frees.
char* copyText(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

void frame(void* arg) {
    auto* page = static_cast<Page*>(arg);
    const double now = emscripten_get_now();
    const double dt = (now - page->lastMs) / 1000.0;
    page->lastMs = now;
    if (page->ended || page->hidden) return;
    if (!page->session->step(dt)) {
        // The game asked to quit (the page has nowhere to go): keep the progress and stop.
        page->ended = true;
        page->session->finish(nullptr);
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.lanerushEnded) Module.lanerushEnded();
        });
    }
}

} // namespace

extern "C" {

/// Opens the game on the page's canvas, `width` × `height` CSS pixels; `software`: with
/// SDL's software renderer instead of WebGL; `seed`: of the game's random generator (a whole
/// number; negative: a random one). Returns the page's session, 0 when it could not start
/// (the reason is on the console).
EMSCRIPTEN_KEEPALIVE void* lanerush_web_start(int width, int height, int software, double seed) {
    // The store's key lives beside the stores, in the folder the page keeps.
    setenv("XDG_CONFIG_HOME", "/data/config", 1);
    if (software) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    lr::PlayOptions options;
    options.dataDir = "/data/lanerush";
    options.sceneDirs = {"/game/scenes"};
    options.width = width;
    options.height = height;
    if (seed >= 0 && seed < 9007199254740992.0) options.seed = static_cast<uint64_t>(seed);
    std::string error;
    auto page = std::make_unique<Page>();
    page->session = lr::PlaySession::open(options, &error);
    if (!page->session) {
        EM_ASM({ console.error("lanerush: " + UTF8ToString($0)); }, error.c_str());
        return nullptr;
    }
    page->lastMs = emscripten_get_now();
    Page* p = page.release();
    emscripten_set_main_loop_arg(frame, p, 0, 0);
    return p;
}

/// The game's state dump as JSON text (see docs/headless.md); the caller frees it.
EMSCRIPTEN_KEEPALIVE char* lanerush_web_dump(void* page) {
    auto* p = static_cast<Page*>(page);
    return copyText(lr::dumpState(p->session->game()).dump());
}

/// Where the page shows an object of the game's canvas (a button): "x,y" in CSS pixels of the
/// page, empty when there is no such object; the caller frees it. For tests and tools that tap
/// the screen as a player would.
EMSCRIPTEN_KEEPALIVE char* lanerush_web_point_of(void* page, const char* path) {
    auto* p = static_cast<Page*>(page);
    lr::Game& game = p->session->game();
    std::string text;
    if (lr::SceneObject o = game.find(path)) {
        const lr::vec2 screen = lr::canvasToScreen(lr::vec2(o.position()), game.screenSize());
        const lr::vec2 at = p->session->windowPointOf(screen);
        text = std::to_string(at.x) + "," + std::to_string(at.y);
    }
    return copyText(text);
}

/// Lets the game's autopilot play every level shown from now on (`on` 1), through the input a
/// player has, as `lanerush check --play` does; 0 gives the controls back to the player. For
/// the page's tests, which must win a level in a browser whose frames come in real time.
EMSCRIPTEN_KEEPALIVE void lanerush_web_autopilot(void* page, int on) {
    auto* p = static_cast<Page*>(page);
    p->pilot.reset();
    if (!on) {
        p->session->setBeforeGameFrame(nullptr);
        return;
    }
    p->session->setBeforeGameFrame([p](lr::Game& game) {
        // A new scene is a new level for the autopilot (or none: the menus are the player's).
        if (p->pilot && p->pilotScene != game.sceneName()) p->pilot.reset();
        if (!p->pilot && game.sceneName().rfind("level", 0) == 0) {
            p->pilot = std::make_unique<lr::LevelPilot>(game);
            p->pilotScene = game.sceneName();
        }
        if (p->pilot) p->pilot->beforeFrame();
    });
}

/// Writes every store change now (the page is going away or hidden).
EMSCRIPTEN_KEEPALIVE void lanerush_web_flush(void* page) {
    static_cast<Page*>(page)->session->game().prefs().flush();
}

/// The page was hidden or shown again: the game waits while hidden, and the time it was
/// away is not played through when it comes back.
EMSCRIPTEN_KEEPALIVE void lanerush_web_hidden(void* page, int hidden) {
    auto* p = static_cast<Page*>(page);
    p->hidden = hidden != 0;
    if (p->hidden) p->session->game().prefs().flush();
    p->lastMs = emscripten_get_now();
}
}

int main() {
    // The stores live in /data, a folder the page keeps in IndexedDB: loaded before the game
    // starts, and saved after every write of a store (each ends with a rename into place: the
    // store file and the key file), when the page is hidden and when it goes.
    EM_ASM({
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        var saving = false;
        var again = false;
        Module.lanerushSync = function() {
            if (saving) {
                again = true;
                return;
            }
            saving = true;
            FS.syncfs(
                false, function(err) {
                    saving = false;
                    if (err) console.warn("lanerush: the stores could not be saved:", err);
                    if (again) {
                        again = false;
                        Module.lanerushSync();
                    }
                });
        };
        var rename = FS.rename;
        FS.rename = function(from, to) {
            var r = rename(from, to);
            if (String(to).indexOf("/data/") == 0) Module.lanerushSync();
            return r;
        };
        FS.syncfs(
            true, function(err) {
                if (err) console.warn("lanerush: the stores could not be loaded:", err);
                Module.lanerushStart();
            });
    });
    return 0;
}
