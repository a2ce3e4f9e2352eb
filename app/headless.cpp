#include "app/headless.h"

#include <fstream>
#include <iostream>
#include <set>

#include "app/frontends.h"
#include "app/game_driver.h"
#include "host/dump.h"
#include "host/json_text.h"
#include "host/log.h"

namespace lr {

using nlohmann::json;

// A frame time longer than the physics steps a frame may run: the rest of each frame's
// physics time is dropped, so bodies move less than the clock says.
static void warnIfStepsCapped(Game& game, double dt, std::ostream& err) {
    const double step = game.time().fixedStep;
    const int cap = game.maxPhysicsStepsPerFrame();
    if (step <= 0 || dt <= cap * step + 1e-9) return;
    err << "lanerush run: warning: --dt " << dt << " is longer than " << cap << " physics steps of "
        << step << " s; the rest of each frame's physics time is dropped\n";
}

namespace {

/// The headless runner's side of each frame: the drawing effects follow the frames, the
/// dumps and screenshots asked for are taken after theirs.
class HeadlessHooks : public FrameHooks {
  public:
    HeadlessHooks(const RunOptions& o, GameDriver& driver, Screenshots* camera, std::ostream& err)
        : o_(o), driver_(driver), camera_(camera), err_(err),
          shotFrames_(o.screenshotFrames.begin(), o.screenshotFrames.end()) {}
    bool beforeFrame(uint64_t) override { return true; }
    bool afterFrame(uint64_t f) override {
        if (camera_) camera_->observe();
        if (driver_.dumpAfter(f)) snapshots.push_back(dumpState(driver_.game()));
        if (camera_ && shotFrames_.count(f)) {
            std::filesystem::path file = o_.screenshotFile;
            if (shotFrames_.size() > 1)
                file.replace_filename(file.stem().string() + "-" + std::to_string(f) +
                                      file.extension().string());
            std::string why;
            if (!camera_->write(file, &why)) {
                err_ << "lanerush run: screenshot: " << safeLines(why) << "\n";
                status = 2;
            }
        }
        return true;
    }
    bool shotsAtFrames() const { return !shotFrames_.empty(); }

    json snapshots = json::array();
    int status = 0;

  private:
    const RunOptions& o_;
    GameDriver& driver_;
    Screenshots* camera_;
    std::ostream& err_;
    std::set<uint64_t> shotFrames_;
};

} // namespace

int runHeadless(const RunOptions& o, std::ostream& err) {
    DriverOptions d;
    if (!o.inputFile.empty()) {
        std::string text, why;
        if (!readInputScriptFile(o.inputFile, text, &why)) {
            err << "lanerush run: " << safeLines(why) << "\n";
            return 2;
        }
        d.script = parseInputScript(text, o.inputFile, &why);
        if (!d.script) {
            err << "lanerush run: " << safeLines(why) << "\n";
            return 2;
        }
    }
    d.scene = o.scene;
    d.seed = o.seed;
    d.screen = o.screen;
    d.sceneDirs = o.sceneDirs;
    d.memoryPrefs = o.dataDir.empty(); // a headless run leaves the player's progress alone
    d.dataDir = o.dataDir;
    d.echoLog = o.echoLog;
    d.frameLimit = o.frames;
    std::string why;
    auto driver = GameDriver::open(std::move(d), nullptr, &why, err);
    if (!driver) {
        err << "lanerush run: " << safeLines(why) << "\n";
        return 2;
    }
    Game& game = driver->game();
    warnIfStepsCapped(game, o.dt, err);
    // One camera for the whole run, so that the drawing effects follow it frame by frame.
    std::unique_ptr<Screenshots> camera;
    if (!o.screenshotFile.empty()) {
        const Frontends* drawing = frontends(&why);
        if (!drawing) {
            err << "lanerush run: " << safeLines(why) << "\n";
            return 2;
        }
        camera = drawing->screenshots(game, &why);
        if (!camera) {
            err << "lanerush run: " << why << "\n";
            return 2;
        }
    }
    HeadlessHooks hooks(o, *driver, camera.get(), err);
    driver->setHooks(&hooks);
    if (o.frames) driver->run(o.dt);
    driver->setHooks(nullptr);
    int status = hooks.status;
    if (camera && !hooks.shotsAtFrames() && !camera->write(o.screenshotFile, &why)) {
        err << "lanerush run: screenshot: " << safeLines(why) << "\n";
        status = 2;
    }
    // The last write of the stores: when it fails, what changed since the last save is gone,
    // and the run must not end as if it had been kept.
    if (!driver->close(&why)) {
        err << "lanerush run: " << why << "\n";
        status = 2;
    }
    if (!o.dumpFile.empty()) {
        json out = dumpState(game);
        if (!hooks.snapshots.empty()) out["snapshots"] = hooks.snapshots;
        // Texts are well-formed UTF-8 (the log keeps its lines so, scene texts are checked when
        // read); any that were not would be written with U+FFFD rather than stop the dump.
        const std::string text = out.dump(1, ' ', false, json::error_handler_t::replace);
        if (o.dumpFile == "-") {
            std::cout << text << "\n";
        } else {
            // Like the screenshots, the dump makes its folder.
            std::error_code ec;
            if (auto parent = std::filesystem::path(o.dumpFile).parent_path(); !parent.empty())
                std::filesystem::create_directories(parent, ec);
            std::ofstream f(o.dumpFile, std::ios::binary);
            if (!f) {
                err << "lanerush run: cannot write dump " << safeLine(o.dumpFile) << "\n";
                return 2;
            }
            f << text << "\n";
        }
    }
    return status;
}

} // namespace lr
