// The window frontend: an SDL2 window showing the game letterboxed, its input, its sound.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "app/frame_loop.h"
#include "app/game_driver.h"
#include "app/level_watch.h"
#include "app/play.h"
#include "app/recording.h"
#include "app/sdl/audio.h"
#include "app/sdl/input_map.h"
#include "app/sdl/render.h"
#include "app/setup.h"
#include "app/window_fit.h"
#include "app/window_setting.h"
#include "host/game.h"
#include "host/json_text.h"
#include "host/log.h"

namespace lr {

namespace fs = std::filesystem;

namespace {

// Without vsync (or while vsync does not wait: a hidden window) the loop rests to this pace.
constexpr double kShortestFrame = 1.0 / 240;
constexpr double kPausedFrame = 1.0 / 20; // while paused, the window only waits for events
constexpr vec2 kGameScreen{1080, 1920};
// In play the cursor hides once the mouse has rested this many game frames (1.5 s).
constexpr uint64_t kCursorRestFrames = 90;
// A lost focus presses the pause control; the game runs on for at most this many frames until
// the pause panel holds it, so a player coming back finds the panel and not the traffic.
constexpr int kFramesToPause = 4;
constexpr const char* kLinkNotOpened = "That link cannot be opened here.";

/// Every text value of the links configuration, at any depth, is a link the game may open.
void collectLinks(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) out.push_back(j.get<std::string>());
    if (j.is_array())
        for (auto& v : j)
            collectLinks(v, out);
    if (j.is_object())
        for (auto& [k, v] : j.items())
            if (k != "comment") collectLinks(v, out);
}

std::vector<std::string> allowedLinks(const std::vector<fs::path>& sceneDirs) {
    std::vector<std::string> links;
    for (auto& d : sceneDirs) {
        std::ifstream in(d / "links.json", std::ios::binary);
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        JsonProblem problem;
        if (auto doc = parseJsonText(text.str(), problem)) collectLinks(*doc, links);
        break;
    }
    return links;
}

/// The desktop services, reached once the game (and so its debug log) exists.
class WindowPlatform : public Platform {
  public:
    void attach(Log& log, std::vector<std::string> links) {
        desktop_ = std::make_unique<DesktopPlatform>(log, std::move(links));
    }
    std::optional<InstalledApp> findApp(std::string_view package) override {
        return desktop_->findApp(package);
    }
    void launchApp(const InstalledApp& app) override { desktop_->launchApp(app); }
    void quit() override { quit_ = true; }
    /// Links that did not open: refused, or their opener failed once it ended.
    uint64_t failedLinks() {
        if (desktop_ && desktop_->openersRunning()) desktop_->reapChildren();
        return desktop_ ? desktop_->linkFailures() : 0;
    }

  protected:
    bool open(std::string_view appLink, std::string_view webPage) override {
        return desktop_->openLink(appLink, webPage);
    }

  private:
    std::unique_ptr<DesktopPlatform> desktop_;
};

/// Gamepad layouts SDL does not know yet: the game's own beside its data, then the player's
/// in the config folder, which win for the same pad.
void addPadMappings(const std::vector<fs::path>& sceneDirs, Log& log) {
    std::vector<fs::path> files;
    for (auto& d : sceneDirs)
        files.push_back(d.parent_path() / "gamecontrollerdb.txt");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && *config && fs::path(config).is_absolute())
        files.push_back(fs::path(config) / "lanerush" / "gamecontrollerdb.txt");
    else if (home && *home)
        files.push_back(fs::path(home) / ".config" / "lanerush" / "gamecontrollerdb.txt");
    std::error_code ec;
    for (auto& f : files) {
        if (!fs::is_regular_file(f, ec)) continue;
        int added = SDL_GameControllerAddMappingsFromFile(f.string().c_str());
        log.write("window: " + f.string() +
                  (added < 0 ? std::string(": ") + SDL_GetError()
                             : ": " + std::to_string(added) + " gamepad layouts"));
    }
}

/// SDL itself, for as long as a window is open.
struct SdlVideo {
    bool ok = false;
    bool pads = false;
    SdlVideo() {
        // Fingers and the mouse each report once: SDL makes no mouse events from touches and
        // no touches from the mouse; the input map makes both from each.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Pictures are drawn at many sizes (the window scales the whole screen): smooth them.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (ok) IMG_Init(IMG_INIT_PNG);
        // Gamepads are welcome but not needed: without the subsystem the keys and touches work.
        pads = ok && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    ~SdlVideo() {
        if (!ok) return;
        if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

} // namespace

struct PlaySession::Impl : LoopFrontend {
    PlayOptions options;
    SdlVideo video;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    Log windowLog; ///< the window's own messages, kept out of the game's debug log
    std::unique_ptr<GameDriver> driver; ///< opens the game and runs its frames
    std::unique_ptr<DrawCache> cache;
    std::unique_ptr<InputMapper> input;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<InputRecorder> recorder;
    std::function<void(Game&)> beforeGameFrame;
    WindowPlatform* desktop = nullptr; ///< the game's platform
    ScreenView windowView, outputView;
    bool closed = false, focusLost = false, minimised = false, finished = false;
    std::vector<SDL_GameController*> pads;
    LevelWatch level;
    int framesToPause = 0; ///< game frames left to bring the pause panel up
    bool isFullscreen = false;
    int windowedW = 0, windowedH = 0; ///< the size to remember and to come back to
    bool cursorVisible = true;
    uint64_t framesSinceMouse = 0;

    ~Impl() override {
        finish(nullptr);
        for (SDL_GameController* p : pads)
            SDL_GameControllerClose(p);
        audio.reset();
        cache.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    /// Writes the stores, and the recording when there is one. False with a message when
    /// the stores' last changes or the recording cannot be written.
    bool finish(std::string* error) {
        if (finished || !driver) return true;
        finished = true;
        driver->record(nullptr);
        rememberWindow();
        std::string what;
        bool saved = driver->close(&what);
        if (!saved) {
            if (error) *error = what;
            std::cerr << "lanerush play: " << what << "\n";
        }
        if (!recorder) return saved;
        std::ofstream out(options.recordFile, std::ios::binary);
        out << recorder->text(loop->gameFrames(), replayCommand());
        if (out) return saved;
        what = "cannot write the recording " + options.recordFile;
        if (error) *error = what;
        std::cerr << "lanerush play: " << what << "\n";
        return false;
    }
    std::string replayCommand() const {
        return "lanerush play: replay with `lanerush run " + driver->startScene() + " --seed " +
               std::to_string(driver->seed()) + " --frames " + std::to_string(loop->gameFrames()) +
               " --input " + fs::path(options.recordFile).filename().string() + "`";
    }

    void rememberWindow() {
        if (options.windowSettingFile.empty() || !window) return;
        WindowSetting s{windowedW, windowedH, isFullscreen};
        std::string why;
        if (!writeWindowSetting(options.windowSettingFile, s, &why))
            windowLog.write("window: " + why);
    }

    /// The usable part of the display the window is on (without panels and docks).
    WindowRect usableArea() const {
        int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0)
            if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0)
                r = {0, 0, static_cast<int>(kGameScreen.x / 2),
                     static_cast<int>(kGameScreen.y / 2)};
        return {r.x, r.y, r.w, r.h};
    }

    bool openWindow(std::string* error) {
        if (!video.ok) return fail(error, "cannot start SDL video");
        // The size asked for on the command line, else the one remembered, else the largest.
        int wantW = options.width, wantH = options.height;
        bool full = options.fullscreen;
        if (!options.windowSettingFile.empty())
            if (auto s = readWindowSetting(options.windowSettingFile)) {
                if (wantW <= 0 || wantH <= 0) wantW = s->width, wantH = s->height;
                full = full || s->fullscreen;
            }
        WindowRect at = fitWindow(usableArea(), wantW, wantH, kGameScreen);
        window = SDL_CreateWindow("lanerush", at.x, at.y, at.w, at.h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return fail(error, "cannot open a window");
        // Once shown, the window manager tells the frame's size: the title bar must fit too.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
            top + bottom > 0) {
            WindowRect framed = fitWindow(usableArea(), at.w, at.h, kGameScreen, top, bottom);
            if (!(framed == at)) {
                SDL_SetWindowSize(window, framed.w, framed.h);
                SDL_SetWindowPosition(window, framed.x, framed.y);
                at = framed;
            }
        }
        windowedW = at.w;
        windowedH = at.h;
        if (full) setFullscreen(true);
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        vsync = renderer != nullptr;
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return fail(error, "cannot make a renderer");
#ifdef __EMSCRIPTEN__
        // In the browser the software renderer draws at the window's size in CSS pixels while
        // a high-DPI canvas has more: it would fill only part of the screen (a quarter at a
        // pixel ratio of 2). Its window is made at CSS size; the page stretches it.
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        if (info.flags & SDL_RENDERER_SOFTWARE) {
            SDL_DestroyRenderer(renderer);
            SDL_DestroyWindow(window);
            window = SDL_CreateWindow("lanerush", at.x, at.y, at.w, at.h, SDL_WINDOW_RESIZABLE);
            if (!window) return fail(error, "cannot open a window");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            if (!renderer) return fail(error, "cannot make a renderer");
        }
#endif
        return true;
    }
    static bool fail(std::string* error, const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    }

    bool startGame(std::string* error) {
        bool scripted = !options.recordFile.empty() || !options.replayFile.empty();
        DriverOptions d;
        if (!options.replayFile.empty()) {
            d.script = readInputScript(options.replayFile, error);
            if (!d.script) return false;
            d.endWithScript = true;
        }
        d.scene = options.scene;
        // A recording or a replay is a headless run's game: its default seed, a fresh store.
        d.seed = options.seed ? *options.seed : scripted ? 1 : std::random_device{}();
        d.screen = kGameScreen;
        d.sceneDirs = options.sceneDirs;
        d.memoryPrefs = options.memoryPrefs || scripted;
        d.dataDir = options.dataDir;
#ifdef __EMSCRIPTEN__
        // The browser's game has no threads: the frame loop writes the stores.
        d.writer = PrefsWriter::Pumped;
#endif
        d.echoLog = options.echoLog;
        d.frameLimit = options.frames;
        auto platform = std::make_unique<WindowPlatform>();
        desktop = platform.get();
        driver = GameDriver::open(
            std::move(d), std::move(platform), error, std::cerr,
            [this](Game& game) { desktop->attach(game.log(), allowedLinks(game.sceneDirs())); });
        if (!driver) desktop = nullptr;
        return driver != nullptr;
    }
    Game& game() { return driver->game(); }
    /// A replay plays the recorded input only; the player's own goes nowhere.
    bool replaying() const { return driver && driver->scripted(); }

    void setFullscreen(bool on) {
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            windowLog.write(std::string("window: no full screen: ") + SDL_GetError());
            return;
        }
        isFullscreen = on;
        // Back from full screen, the window takes the size it had (not every system restores it).
        if (!on && windowedW > 0 && windowedH > 0) SDL_SetWindowSize(window, windowedW, windowedH);
    }

    /// F11 and Alt+Enter belong to the window: the game never sees them.
    bool fullscreenKey(const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
        SDL_Keycode k = e.key.keysym.sym;
        bool enter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
        if (k != SDLK_F11 && !enter) return false;
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0) setFullscreen(!isFullscreen);
        return true;
    }

    /// A window that loses the player presses the level's pause control, so the game never
    /// goes on by itself and a returning player finds the pause panel.
    void pauseForAbsence() {
        if (replaying() || framesToPause > 0 || !level.inPlay(game())) return;
        input->pressShortcut("escape");
        framesToPause = kFramesToPause;
    }

    void padAdded(int device) {
        if (!video.pads) return;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        for (SDL_GameController* p : pads)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) return;
        if (SDL_GameController* p = SDL_GameControllerOpen(device)) pads.push_back(p);
    }
    void padRemoved(SDL_JoystickID id) {
        std::erase_if(pads, [&](SDL_GameController* p) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) != id) return false;
            SDL_GameControllerClose(p);
            return true;
        });
        if (!replaying()) input->releasePad();
    }

    /// Hidden while a level is played and the mouse rests; shown when it moves or a panel is up.
    void followCursor() {
        bool wanted = !level.inPlay(game()) || framesSinceMouse < kCursorRestFrames;
        if (wanted == cursorVisible) return;
        cursorVisible = wanted;
        SDL_ShowCursor(wanted ? SDL_ENABLE : SDL_DISABLE);
    }

    void updateView() {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        vec2 screen = game().screenSize();
        windowView = letterbox(screen, static_cast<float>(ww), static_cast<float>(wh));
        outputView = letterbox(screen, static_cast<float>(ow), static_cast<float>(oh));
        input->setView(windowView, {static_cast<float>(ww), static_cast<float>(wh)});
    }

    void handle(const SDL_Event& e) {
        if (e.type == SDL_QUIT) closed = true;
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                closed = true;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                updateView();
                if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) &&
                    !(SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED))
                    SDL_GetWindowSize(window, &windowedW, &windowedH);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focusLost = true;
                if (!replaying()) input->releaseAll();
                pauseForAbsence();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focusLost = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                minimised = true;
                pauseForAbsence();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                minimised = false;
                break;
            default:
                break;
            }
        }
        if (e.type == SDL_CONTROLLERDEVICEADDED) padAdded(e.cdevice.which);
        if (e.type == SDL_CONTROLLERDEVICEREMOVED) padRemoved(e.cdevice.which);
        if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) framesSinceMouse = 0;
        if (fullscreenKey(e)) return;
        // A replay plays the recorded input only; the player's own goes nowhere.
        if (!replaying()) input->handle(e);
    }

    // A scene that a rule asked for and that could not be loaded: the game stays where it was;
    // its first problem goes to stderr and across the top of the window for a few seconds. A
    // link button whose link could not be opened says so there too, for a moment.
    uint64_t failuresSeen = 0, linkFailuresSeen = 0;
    double noticeLeft = 0;
    std::string notice;
    void showNotices(double dt) {
        noticeLeft -= dt;
        if (game().loadFailures() != failuresSeen) {
            failuresSeen = game().loadFailures();
            notice = game().loadFailure();
            std::cerr << "lanerush play: " << safeLines(notice) << "\n";
            noticeLeft = 6;
        }
        if (uint64_t failed = desktop ? desktop->failedLinks() : 0; failed != linkFailuresSeen) {
            linkFailuresSeen = failed;
            notice = kLinkNotOpened;
            noticeLeft = 3;
        }
    }

    // ---- the loop's frontend ----
    bool pollEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
        return !closed;
    }
    bool paused() const override { return (focusLost || minimised) && framesToPause == 0; }
    bool inputFor(uint64_t) override {
        if (replaying()) return true; // the driver put the frame's recorded input in
        input->apply();
        for (int taps = input->takeTaps(); taps > 0; --taps)
            audio->cue("click");
        if (beforeGameFrame) beforeGameFrame(game());
        return true;
    }
    void afterGameFrame(uint64_t) override {
        audio->update(game());
        // The drawing's effects follow every game frame, drawn or not: what the rules announced
        // in a frame the loop caught up on is read before the next frame replaces it.
        cache->setHeldButton(input->heldButton());
        cache->observe(game());
        ++framesSinceMouse;
        if (framesToPause > 0) framesToPause = game().time().timeScale == 0 ? 0 : framesToPause - 1;
        showNotices(1.0 / 60.0);
    }
    void draw() override {
        cache->setHeldButton(input->heldButton());
        drawFrame(game(), renderer, *cache, outputView);
        if (SceneObject b = input->focus().shown()) drawFocusRing(game(), renderer, outputView, b);
        followCursor();
        if (noticeLeft > 0) drawNotice(renderer, *cache, outputView, notice);
        SDL_RenderPresent(renderer);
    }
};

PlaySession::PlaySession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PlaySession::~PlaySession() = default;

std::unique_ptr<PlaySession> PlaySession::open(const PlayOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->windowLog.echo = options.echoWindowLog;
    if (!impl->openWindow(error) || !impl->startGame(error)) return nullptr;
    Game& game = impl->game();
    impl->cache = std::make_unique<DrawCache>(impl->renderer, assetDirs(game.sceneDirs(), "art"));
    setWindowIcon(impl->window, assetDirs(game.sceneDirs(), "art"));
    impl->input = std::make_unique<InputMapper>(game);
    impl->audio = std::make_unique<Audio>(assetDirs(game.sceneDirs(), "sounds"), options.audio);
    addPadMappings(game.sceneDirs(), impl->windowLog);
    impl->loop = std::make_unique<FrameLoop>(*impl->driver, *impl, impl->windowLog,
                                             SDL_GetPerformanceFrequency());
    if (!options.recordFile.empty()) {
        impl->recorder = std::make_unique<InputRecorder>();
        impl->driver->record(impl->recorder.get());
    }
    impl->updateView();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer, &info);
    impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    impl->windowLog.write(std::string("window: ") + (info.name ? info.name : "?") + " renderer" +
                          (impl->vsync ? " with vsync" : ", no vsync") +
                          (impl->audio->isOpen() ? ", sound on" : ", no sound") + ", seed " +
                          std::to_string(impl->driver->seed()));
    return std::unique_ptr<PlaySession>(new PlaySession(std::move(impl)));
}

bool PlaySession::step(double dt) {
    const double ticks = static_cast<double>(impl_->loop->pace().ticksPerSecond());
    return displayFrame(static_cast<uint64_t>(std::llround(std::max(dt, 0.0) * ticks)));
}
bool PlaySession::displayFrame(uint64_t elapsedTicks) {
    return impl_->loop->displayFrame(elapsedTicks);
}
uint64_t PlaySession::ticksPerSecond() const { return impl_->loop->pace().ticksPerSecond(); }
uint64_t PlaySession::gameFrames() const { return impl_->loop->gameFrames(); }
bool PlaySession::paused() const { return impl_->loop->paused(); }
const Log& PlaySession::windowLog() const { return impl_->windowLog; }
std::string_view PlaySession::notice() const {
    return impl_->noticeLeft > 0 ? std::string_view(impl_->notice) : std::string_view();
}
bool PlaySession::finish(std::string* error) { return impl_->finish(error); }
Game& PlaySession::game() { return impl_->game(); }
uint32_t PlaySession::windowId() const { return SDL_GetWindowID(impl_->window); }
vec2 PlaySession::windowPointOf(vec2 screenPoint) const {
    return impl_->windowView.toOutput(screenPoint);
}
bool PlaySession::cursorShown() const { return impl_->cursorVisible; }
size_t PlaySession::gamepadCount() const { return impl_->pads.size(); }
bool PlaySession::fullscreen() const { return impl_->isFullscreen; }
SceneObject PlaySession::focusedButton() { return impl_->input->focus().shown(); }
void PlaySession::setBeforeGameFrame(std::function<void(Game&)> hook) {
    impl_->beforeGameFrame = std::move(hook);
}

bool PlaySession::run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    uint64_t elapsed = 0;
    while (displayFrame(elapsed)) {
        // A hidden window's vsync does not wait, and a paused game has nothing to show: rest.
        double shortest = impl_->loop->paused() ? kPausedFrame : kShortestFrame;
        uint64_t now = SDL_GetPerformanceCounter();
        double spent = static_cast<double>(now - last) / frequency;
        if (spent < shortest) {
            SDL_Delay(static_cast<uint32_t>((shortest - spent) * 1000));
            now = SDL_GetPerformanceCounter();
        }
        elapsed = now - last;
        last = now;
    }
    return finish(nullptr);
}

int playWindow(const PlayOptions& options) {
    PlayOptions o = options;
    // A bounded run for smoke tests and startup measurements: LANERUSH_PLAY_FRAMES=N.
    if (const char* frames = std::getenv("LANERUSH_PLAY_FRAMES"); frames && *frames)
        o.frames = std::strtoull(frames, nullptr, 10);
    if (o.windowSettingFile.empty()) o.windowSettingFile = defaultWindowSettingFile().string();
    // Without a display SDL has nowhere to open the window; say so rather than run unseen.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver)) {
        std::cerr << "lanerush play: no display to open a window on (DISPLAY is not set); "
                     "lanerush run plays a scene without one\n";
        return 2;
    }
    std::string error;
    auto session = PlaySession::open(o, &error);
    if (!session) {
        std::cerr << "lanerush play: " << error << "\n";
        return 2;
    }
    return session->run() ? 0 : 2;
}

} // namespace lr
