// The window frontend: an SDL2 window showing the game letterboxed, its input, its sound.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "app/audio.h"
#include "app/input_map.h"
#include "app/play.h"
#include "app/render.h"
#include "app/setup.h"
#include "host/game.h"

namespace lr {

namespace fs = std::filesystem;

namespace {

constexpr double kLongestFrame = 0.1; // seconds; a stall never becomes a longer frame
// Without vsync (or while vsync does not wait: a hidden window) the loop rests to this pace.
constexpr double kShortestFrame = 1.0 / 240;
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
        std::ifstream in(d / "links.json");
        if (!in) continue;
        collectLinks(nlohmann::json::parse(in, nullptr, false), links);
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

struct PlaySession::Impl {
    PlayOptions options;
    SdlVideo video;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    std::unique_ptr<Game> game;
    std::unique_ptr<DrawCache> cache;
    std::unique_ptr<InputMapper> input;
    std::unique_ptr<Audio> audio;
    ScreenView windowView, outputView;
    bool closed = false;
    uint64_t framesRun = 0;
    std::vector<SDL_GameController*> pads;

    ~Impl() {
        for (SDL_GameController* p : pads)
            SDL_GameControllerClose(p);
        if (game) game->prefs().flush();
        audio.reset();
        cache.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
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
        GameOptions go;
        go.seed = std::random_device{}();
        go.screenSize = kGameScreen;
        go.sceneDirs = options.sceneDirs.empty() ? defaultSceneDirs() : options.sceneDirs;
        go.memoryPrefs = options.memoryPrefs;
        if (!options.memoryPrefs) go.prefs = prefsOptionsFromEnvironment(options.dataDir);
        auto platform = std::make_unique<WindowPlatform>();
        WindowPlatform* desktop = platform.get();
        try {
            game = std::make_unique<Game>(gameRegistry(), go, std::move(platform));
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return false;
        }
        game->log().echo = options.echoLog;
        desktop->attach(game->log(), allowedLinks(go.sceneDirs));
        std::string scene = options.scene.empty() ? firstSceneName(go.sceneDirs) : options.scene;
        return game->loadScene(scene, error);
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
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateView();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input->releaseAll();
        }
        if (e.type == SDL_CONTROLLERDEVICEADDED && video.pads)
            if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) pads.push_back(p);
        input->handle(e);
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

    bool step(double dt) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
        if (closed) return false;
        input->apply();
        for (int taps = input->takeTaps(); taps > 0; --taps)
            audio->cue("click");
        game->frame(dt);
        showLoadFailure(dt);
        drawFrame(*game, renderer, *cache, outputView);
        if (noticeLeft > 0) drawNotice(renderer, *cache, outputView, game->loadFailure());
        SDL_RenderPresent(renderer);
        audio->update(*game);
        ++framesRun;
        if (options.frames && framesRun >= options.frames) return false;
        return !game->platform().quitRequested();
    }
};

PlaySession::PlaySession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PlaySession::~PlaySession() = default;

std::unique_ptr<PlaySession> PlaySession::open(const PlayOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (!impl->openWindow(error) || !impl->startGame(error)) return nullptr;
    Game& game = *impl->game;
    impl->cache = std::make_unique<DrawCache>(impl->renderer, assetDirs(game.sceneDirs(), "art"));
    impl->input = std::make_unique<InputMapper>(game);
    impl->audio = std::make_unique<Audio>(assetDirs(game.sceneDirs(), "sounds"), options.audio);
    impl->updateView();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer, &info);
    game.log().write(std::string("window: ") + (info.name ? info.name : "?") + " renderer" +
                     (impl->vsync ? " with vsync" : ", no vsync") +
                     (impl->audio->isOpen() ? ", sound on" : ", no sound"));
    return std::unique_ptr<PlaySession>(new PlaySession(std::move(impl)));
}

bool PlaySession::step(double dt) { return impl_->step(dt); }
Game& PlaySession::game() { return *impl_->game; }
uint32_t PlaySession::windowId() const { return SDL_GetWindowID(impl_->window); }
vec2 PlaySession::windowPointOf(vec2 screenPoint) const {
    return impl_->windowView.toOutput(screenPoint);
}

void PlaySession::run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    double dt = 1.0 / 60;
    while (step(dt)) {
        uint64_t now = SDL_GetPerformanceCounter();
        double spent = static_cast<double>(now - last) / frequency;
        if (spent < kShortestFrame) {
            SDL_Delay(static_cast<uint32_t>((kShortestFrame - spent) * 1000));
            now = SDL_GetPerformanceCounter();
            spent = static_cast<double>(now - last) / frequency;
        }
        last = now;
        dt = std::min(spent, kLongestFrame);
    }
    impl_->game->prefs().flush();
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
    session->run();
    return 0;
}

} // namespace lr
