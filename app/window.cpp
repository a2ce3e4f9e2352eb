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

#include "app/audio.h"
#include "app/frame_loop.h"
#include "app/input_map.h"
#include "app/play.h"
#include "app/recording.h"
#include "app/render.h"
#include "app/setup.h"
#include "host/game.h"
#include "host/json_text.h"

namespace lr {

namespace fs = std::filesystem;

namespace {

// Without vsync (or while vsync does not wait: a hidden window) the loop rests to this pace.
constexpr double kShortestFrame = 1.0 / 240;
constexpr double kPausedFrame = 1.0 / 20; // while paused, the window only waits for events
constexpr vec2 kGameScreen{1080, 1920};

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
    void openLink(std::string_view url) override { desktop_->openLink(url); }
    std::optional<InstalledApp> findApp(std::string_view package) override {
        return desktop_->findApp(package);
    }
    void launchApp(const InstalledApp& app) override { desktop_->launchApp(app); }
    void quit() override { quit_ = true; }

  private:
    std::unique_ptr<DesktopPlatform> desktop_;
};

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
    std::unique_ptr<Game> game;
    std::unique_ptr<DrawCache> cache;
    std::unique_ptr<InputMapper> input;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<ScriptPlayer> replay;
    std::string startScene;
    uint64_t seed = 0;
    ScreenView windowView, outputView;
    bool closed = false, focusLost = false, minimised = false, finished = false;
    std::vector<SDL_GameController*> pads;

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
        if (finished || !game) return true;
        finished = true;
        game->input().setObserver(nullptr);
        bool saved = game->prefs().close();
        if (!saved) {
            std::string what = game->prefs().writeError() +
                               "; the last changes to the prefs could not be saved and are lost";
            if (error) *error = what;
            std::cerr << "lanerush play: " << what << "\n";
        }
        if (!recorder) return saved;
        std::ofstream out(options.recordFile, std::ios::binary);
        out << recorder->text(loop->gameFrames(), replayCommand());
        if (out) return saved;
        std::string what = "cannot write the recording " + options.recordFile;
        if (error) *error = what;
        std::cerr << "lanerush play: " << what << "\n";
        return false;
    }
    std::string replayCommand() const {
        return "lanerush play: replay with `lanerush run " + startScene + " --seed " +
               std::to_string(seed) + " --frames " + std::to_string(loop->gameFrames()) +
               " --input " + fs::path(options.recordFile).filename().string() + "`";
    }

    bool openWindow(std::string* error) {
        if (!video.ok) return fail(error, "cannot start SDL video");
        window = SDL_CreateWindow("lanerush", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return fail(error, "cannot open a window");
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        vsync = renderer != nullptr;
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return fail(error, "cannot make a renderer");
        return true;
    }
    static bool fail(std::string* error, const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    }

    bool startGame(std::string* error) {
        bool scripted = !options.recordFile.empty() || !options.replayFile.empty();
        if (!options.replayFile.empty()) {
            auto script = readInputScript(options.replayFile, error);
            if (!script) return false;
            replay = std::make_unique<ScriptPlayer>(std::move(*script));
        }
        GameOptions go;
        // A recording or a replay is a headless run's game: its default seed, a fresh store.
        seed = options.seed ? *options.seed : scripted ? 1 : std::random_device{}();
        go.seed = seed;
        go.screenSize = kGameScreen;
        go.sceneDirs = options.sceneDirs.empty() ? defaultSceneDirs() : options.sceneDirs;
        go.memoryPrefs = options.memoryPrefs || scripted;
        if (!go.memoryPrefs) go.prefs = prefsOptionsFromEnvironment(options.dataDir);
        auto platform = std::make_unique<WindowPlatform>();
        WindowPlatform* desktop = platform.get();
        try {
            game = std::make_unique<Game>(gameRegistry(), go, std::move(platform));
        } catch (const std::exception& e) {
            forgetKeyText(go.prefs);
            if (error) *error = e.what();
            return false;
        }
        forgetKeyText(go.prefs);
        game->log().echo = options.echoLog;
        // What the game logged while it started (the store's messages) is echoed too.
        if (options.echoLog)
            for (const auto& line : game->log().lines())
                std::cerr << line << "\n";
        desktop->attach(game->log(), allowedLinks(go.sceneDirs));
        startScene = options.scene.empty() ? firstSceneName(go.sceneDirs) : options.scene;
        return game->loadScene(startScene, error);
    }

    void updateView() {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        vec2 screen = game->screenSize();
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
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focusLost = true;
                if (!replay) input->releaseAll();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focusLost = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                minimised = false;
                break;
            default:
                break;
            }
        }
        if (e.type == SDL_CONTROLLERDEVICEADDED && video.pads)
            if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) pads.push_back(p);
        // A replay plays the recorded input only; the player's own goes nowhere.
        if (!replay) input->handle(e);
    }

    // A scene that a rule asked for and that could not be loaded: the game stays where it was;
    // its first problem goes to stderr and across the top of the window for a few seconds.
    uint64_t failuresSeen = 0;
    double noticeLeft = 0;
    void showLoadFailure(double dt) {
        noticeLeft -= dt;
        if (game->loadFailures() == failuresSeen) return;
        failuresSeen = game->loadFailures();
        std::cerr << "lanerush play: " << game->loadFailure() << "\n";
        noticeLeft = 6;
    }

    // ---- the loop's frontend ----
    bool pollEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
        return !closed;
    }
    bool paused() const override { return focusLost || minimised; }
    bool inputFor(uint64_t frame) override {
        if (replay) return replay->apply(*game, frame);
        input->apply();
        for (int taps = input->takeTaps(); taps > 0; --taps)
            audio->cue("click");
        return true;
    }
    void afterGameFrame(uint64_t frame) override {
        audio->update(*game);
        showLoadFailure(1.0 / 60.0);
        if (recorder) recorder->startFrame(frame + 1);
    }
    void draw() override {
        cache->setHeldButton(input->heldButton());
        drawFrame(*game, renderer, *cache, outputView);
        if (noticeLeft > 0) drawNotice(renderer, *cache, outputView, game->loadFailure());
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
    Game& game = *impl->game;
    impl->cache = std::make_unique<DrawCache>(impl->renderer, assetDirs(game.sceneDirs(), "art"));
    setWindowIcon(impl->window, assetDirs(game.sceneDirs(), "art"));
    impl->input = std::make_unique<InputMapper>(game);
    impl->audio = std::make_unique<Audio>(assetDirs(game.sceneDirs(), "sounds"), options.audio);
    impl->loop = std::make_unique<FrameLoop>(game, *impl, impl->windowLog,
                                             SDL_GetPerformanceFrequency(), options.frames);
    if (!options.recordFile.empty()) {
        impl->recorder = std::make_unique<InputRecorder>();
        game.input().setObserver(impl->recorder.get());
    }
    impl->updateView();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer, &info);
    impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    impl->windowLog.write(std::string("window: ") + (info.name ? info.name : "?") + " renderer" +
                          (impl->vsync ? " with vsync" : ", no vsync") +
                          (impl->audio->isOpen() ? ", sound on" : ", no sound") + ", seed " +
                          std::to_string(impl->seed));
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
bool PlaySession::finish(std::string* error) { return impl_->finish(error); }
Game& PlaySession::game() { return *impl_->game; }
uint32_t PlaySession::windowId() const { return SDL_GetWindowID(impl_->window); }
vec2 PlaySession::windowPointOf(vec2 screenPoint) const {
    return impl_->windowView.toOutput(screenPoint);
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
