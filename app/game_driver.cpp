/*
 * Opens a game from its options and runs it frame by frame. open() fills in the defaults, builds
 * the Game, wipes the key text, runs `prepare` and loads the scene before a driver exists, so a
 * failure returns null with no driver to undo. Both constructors meet in game_, which points at
 * the owned game or at a borrowed one. frames_ holds the number of the last frame that ran.
 */
#include "app/game_driver.h"

#include <ostream>

#include "app/setup.h"
#include "host/log.h"

namespace lr {

std::unique_ptr<GameDriver> GameDriver::open(DriverOptions options,
                                             std::unique_ptr<Platform> platform, std::string* error,
                                             std::ostream& echo,
                                             const std::function<void(Game&)>& prepare) {
    if (options.sceneDirs.empty()) options.sceneDirs = defaultSceneDirs();
    GameOptions go;
    go.seed = options.seed;
    go.screenSize = options.screen;
    go.sceneDirs = options.sceneDirs;
    go.memoryPrefs = options.memoryPrefs;
    go.sceneCache = options.sceneCache;
    if (!go.memoryPrefs) go.prefs = prefsOptionsFromEnvironment(options.dataDir);
    go.prefs.writer = options.writer;
    if (options.storeDelay) go.prefs.flushDelay = *options.storeDelay;
    std::unique_ptr<Game> game;
    try {
        game = std::make_unique<Game>(gameRegistry(), go, std::move(platform));
    } catch (const std::exception& e) {
        // The key text is wiped on this way out as well, since the exception skips the call below.
        forgetKeyText(go.prefs);
        if (error) *error = e.what();
        return nullptr;
    }
    // The game holds the store's key now: the copy in the options goes at once.
    forgetKeyText(go.prefs);
    game->log().echo = options.echoLog;
    // What the game logged while it started (the store's messages) is echoed too.
    if (options.echoLog)
        for (const auto& line : game->log().lines())
            echo << line << "\n"; // kept in a safe form by the log
    if (prepare) prepare(*game);
    if (options.scene.empty()) options.scene = firstSceneName(options.sceneDirs);
    if (!game->loadScene(options.scene, error)) return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<GameDriver>(new GameDriver(std::move(options), std::move(game)));
}

GameDriver::GameDriver(DriverOptions options, std::unique_ptr<Game> game)
    : options_(std::move(options)), owned_(std::move(game)), game_(owned_.get()) {
    if (options_.script) script_ = std::make_unique<ScriptPlayer>(std::move(*options_.script));
    // A moved-from optional still holds a value, so it is emptied explicitly.
    options_.script.reset();
}

GameDriver::GameDriver(Game& game, uint64_t frameLimit) : game_(&game) {
    options_.frameLimit = frameLimit;
    options_.scene = game.sceneName();
}

GameDriver::~GameDriver() {
    // A recorder outlives nothing it watched.
    if (recorder_) game_->input().setObserver(nullptr);
}

void GameDriver::record(InputRecorder* recorder) {
    recorder_ = recorder;
    game_->input().setObserver(recorder);
    if (recorder_) recorder_->startFrame(frames_ + 1);
}

bool GameDriver::frame(double dt) {
    const uint64_t next = frames_ + 1;
    // When apply returns false the play ends only with endWithScript; otherwise the frame runs all
    // the same.
    if (script_ && !script_->apply(*game_, next) && options_.endWithScript) return false;
    if (hooks_ && !hooks_->beforeFrame(next)) return false;
    game_->frame(dt);
    // Counted before the after hook, so frames() already includes this frame there.
    frames_ = next;
    // What the input does from now on belongs to the next frame.
    if (recorder_) recorder_->startFrame(next + 1);
    bool going = !hooks_ || hooks_->afterFrame(next);
    // The limit is tested after the frame: with frameLimit 3 the third call runs its frame and
    // returns false.
    if (options_.frameLimit && frames_ >= options_.frameLimit) going = false;
    return going && !game_->platform().quitRequested();
}

void GameDriver::run(double dt) {
    while (frame(dt)) {
    }
}

bool GameDriver::close(std::string* error) {
    if (closed_) return true;
    // Set before the attempt, so a later call returns true without trying again; a failure is
    // reported only by the first call.
    closed_ = true;
    if (game_->prefs().close()) return true;
    if (error)
        *error = game_->prefs().writeError() +
                 "; the last changes to the prefs could not be saved and are lost";
    return false;
}

} // namespace lr
