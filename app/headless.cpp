#include "app/headless.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>

#include "app/frontends.h"
#include "app/game_driver.h"
#include "host/dump.h"
#include "host/json_text.h"
#include "host/log.h"

namespace lr {

using nlohmann::json;

namespace {

const std::set<std::string> kActionKeys = {
    "frame",       "touchDown", "touchMove", "touchUp",   "touchCancel", "pointerDown",
    "pointerMove", "pointerUp", "axes",      "keys",      "keyDown",     "keyUp",
    "press",       "call",      "set",       "timeScale", "dump",        "comment"};

/// A number that a float can hold (screen points, axes, the time scale).
bool isFloat(const json& j) {
    return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}
bool isPoint(const json& j) {
    return j.is_array() && j.size() == 2 && isFloat(j[0]) && isFloat(j[1]);
}
bool isTouchList(const json& j, bool needPos) {
    if (!j.is_array()) return false;
    for (auto& t : j) {
        if (!needPos && t.is_number_integer()) continue;
        if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer()) return false;
        if (needPos && !(t.contains("x") && isFloat(t["x"]) && t.contains("y") && isFloat(t["y"])))
            return false;
    }
    return true;
}
bool isTouchUpList(const json& j) {
    if (!j.is_array()) return false;
    for (auto& t : j) {
        if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer()) return false;
        if (t.contains("x") != t.contains("y")) return false;
        if (t.contains("x") && !(isFloat(t["x"]) && isFloat(t["y"]))) return false;
    }
    return true;
}
bool isStringList(const json& j) {
    if (!j.is_array()) return false;
    for (auto& s : j)
        if (!s.is_string()) return false;
    return true;
}

std::string checkAction(const json& a) {
    if (!a.is_object()) return "must be an object";
    if (!a.contains("frame") || !a["frame"].is_number_unsigned() || a["frame"].get<uint64_t>() == 0)
        return "needs \"frame\": a frame number from 1";
    for (auto& [k, v] : a.items()) {
        if (!kActionKeys.count(k)) return "unknown key " + quotedText(k);
        if ((k == "touchDown" || k == "touchMove") && !isTouchList(v, true))
            return k + " must be a list of {\"id\", \"x\", \"y\"}";
        if (k == "touchUp" && !isTouchUpList(v))
            return "touchUp must be a list of {\"id\"} (with \"x\" and \"y\" if the finger moved)";
        if (k == "touchCancel" && !isTouchList(v, false))
            return "touchCancel must be a list of touch ids";
        if ((k == "pointerDown" || k == "pointerMove" || k == "pointerUp") && !isPoint(v))
            return k + " must be [x, y]";
        if (k == "axes") {
            if (!v.is_object()) return "axes must be an object of axis name: value";
            for (auto& [ax, val] : v.items())
                if ((ax != "Horizontal" && ax != "Vertical") || !isFloat(val))
                    return "axes takes \"Horizontal\" and \"Vertical\" numbers";
        }
        if ((k == "keys" || k == "keyDown" || k == "keyUp" || k == "press") && !isStringList(v))
            return k + " must be a list of texts";
        if (k == "call") {
            if (!v.is_array()) return "call must be a list";
            for (auto& c : v)
                if (!c.is_object() || !c.contains("object") || !c["object"].is_string() ||
                    !c.contains("behaviour") || !c["behaviour"].is_string() || !c.contains("op") ||
                    !c["op"].is_string())
                    return "call entries need \"object\", \"behaviour\" and \"op\" texts";
        }
        if (k == "set" && !v.is_object()) return "set must be an object of \"Type.field\": value";
        if (k == "timeScale" && (!isFloat(v) || v.get<double>() < 0))
            return "timeScale must be a number at least 0";
        if (k == "dump" && !v.is_boolean()) return "dump must be true or false";
    }
    return {};
}

vec2 pointOf(const json& t) { return {t["x"].get<float>(), t["y"].get<float>()}; }

} // namespace

bool readInputScriptFile(const std::string& file, std::string& text, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read input script " + file;
        return false;
    }
    // Read at most one byte past the limit: a larger file is refused before it costs memory.
    text.resize(kMaxInputScriptBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        if (error) *error = "cannot read input script " + file;
        return false;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxInputScriptBytes) {
        if (error)
            *error = file + ": an input script may hold at most " +
                     std::to_string(kMaxInputScriptBytes / (1024 * 1024)) + " MB";
        return false;
    }
    return true;
}

std::optional<InputScript> parseInputScript(const std::string& text, const std::string& file,
                                            std::string* error) {
    JsonProblem problem;
    auto parsed = parseJsonText(text, problem);
    if (!parsed) {
        if (error)
            *error = file + ":" + std::to_string(problem.line) + ":" +
                     std::to_string(problem.column) + ": malformed JSON: " + problem.what;
        return std::nullopt;
    }
    json doc = std::move(*parsed);
    const json* list = &doc;
    if (doc.is_object()) {
        for (auto& [k, v] : doc.items()) {
            (void)v;
            if (k != "frames" && k != "comment") {
                if (error)
                    *error = file + ": unknown key " + quotedText(k) + " (expected \"frames\")";
                return std::nullopt;
            }
        }
        if (!doc.contains("frames")) {
            if (error) *error = file + ": needs \"frames\": a list of frame actions";
            return std::nullopt;
        }
        list = &doc["frames"];
    }
    if (!list->is_array()) {
        if (error) *error = file + ": \"frames\" must be a list of frame actions";
        return std::nullopt;
    }
    InputScript script;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& a = (*list)[i];
        std::string why = checkAction(a);
        if (!why.empty()) {
            if (error) *error = file + ": frame action #" + std::to_string(i + 1) + ": " + why;
            return std::nullopt;
        }
        uint64_t f = a["frame"].get<uint64_t>();
        script.frames[f].push_back(a);
        script.lastFrame = std::max(script.lastFrame, f);
    }
    return script;
}

void applyFrameActions(Game& game, const json& a) {
    Input& in = game.input();
    auto find = [&](const std::string& path) {
        SceneObject o = game.find(path);
        if (!o) game.log().error("input: no object \"" + path + "\"");
        return o;
    };
    if (a.contains("timeScale")) game.setTimeScale(a["timeScale"].get<float>());
    if (a.contains("set"))
        for (auto& [k, v] : a["set"].items()) {
            std::string err;
            if (!setSharedField(game, k, v, &err)) game.log().error("input: " + err);
        }
    if (a.contains("touchDown"))
        for (auto& t : a["touchDown"])
            in.touchDown(t["id"].get<int>(), pointOf(t));
    if (a.contains("touchMove"))
        for (auto& t : a["touchMove"])
            in.touchMove(t["id"].get<int>(), pointOf(t));
    if (a.contains("touchUp"))
        for (auto& t : a["touchUp"]) {
            vec2 p{0, 0};
            for (auto& cur : in.touches())
                if (cur.id == t["id"].get<int>()) p = cur.position;
            if (t.contains("x")) p = pointOf(t);
            in.touchUp(t["id"].get<int>(), p);
        }
    if (a.contains("touchCancel"))
        for (auto& t : a["touchCancel"])
            in.touchCancel(t.is_object() ? t["id"].get<int>() : t.get<int>());
    if (a.contains("pointerDown"))
        in.pointerPress({a["pointerDown"][0].get<float>(), a["pointerDown"][1].get<float>()});
    if (a.contains("pointerMove"))
        in.pointerMove({a["pointerMove"][0].get<float>(), a["pointerMove"][1].get<float>()});
    if (a.contains("pointerUp"))
        in.pointerRelease({a["pointerUp"][0].get<float>(), a["pointerUp"][1].get<float>()});
    if (a.contains("axes"))
        for (auto& [k, v] : a["axes"].items())
            in.setAxis(k, v.get<float>());
    if (a.contains("keyDown"))
        for (auto& k : a["keyDown"])
            in.pressKey(k.get<std::string>());
    if (a.contains("keys"))
        for (auto& k : a["keys"]) {
            // A tap: down on this frame, released after it.
            in.pressKey(k.get<std::string>());
            in.releaseKey(k.get<std::string>());
        }
    if (a.contains("keyUp"))
        for (auto& k : a["keyUp"])
            in.releaseKey(k.get<std::string>());
    if (a.contains("press"))
        for (auto& p : a["press"])
            if (SceneObject o = find(p.get<std::string>())) game.queueButtonPress(o);
    if (a.contains("call"))
        for (auto& c : a["call"])
            if (SceneObject o = find(c["object"].get<std::string>()))
                game.queueOperation(o, c["behaviour"].get<std::string>(),
                                    c["op"].get<std::string>());
}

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
