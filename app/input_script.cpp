/*
 * Reads a JSON input script, checks it as a whole and puts its actions into the game.
 * readInputScriptFile() limits the size, parseInputScript() passes every action through
 * checkAction() and files it under its frame, and applyFrameActions() turns one action into input
 * calls and queued presses or operations. That last step reads values without testing their types
 * again, so it must be given only actions that passed the check. Reading and parsing report
 * failure through an error pointer that may be null; applying reports to the game's log and goes
 * on.
 */
#include "app/input_script.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>

#include "host/dump.h"
#include "host/game.h"
#include "host/json_text.h"
#include "host/log.h"

namespace lr {

using nlohmann::json;

namespace {

// A key outside this set refuses the whole script, so a misspelt action cannot pass unnoticed. A
// new action needs its name here, a check of its value in checkAction() and code that carries it
// out. The value of "comment" is not checked at all.
const std::set<std::string> kActionKeys = {
    "frame",       "touchDown", "touchMove", "touchUp",   "touchCancel", "pointerDown",
    "pointerMove", "pointerUp", "axes",      "keys",      "keyDown",     "keyUp",
    "press",       "call",      "set",       "timeScale", "dump",        "comment"};

/// A number that a float can hold (screen points, axes, the time scale).
bool isFloat(const json& j) {
    // The test is made as a double, before the value is narrowed: 1e39 is a valid JSON number but
    // lies beyond the largest float, about 3.4e38, so it is refused.
    return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}
bool isPoint(const json& j) {
    return j.is_array() && j.size() == 2 && isFloat(j[0]) && isFloat(j[1]);
}
// With needPos each entry must be an object with id, x and y. Without it a bare number will do as
// well, so [1, {"id": 2}] is a valid touchCancel list. An empty list passes either way.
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
        // Both coordinates or neither: applyFrameActions() looks only for "x" and then reads both.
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

// Returns the first problem found as a message, or an empty text when the action is fine. The
// caller adds the file and the action's number.
std::string checkAction(const json& a) {
    if (!a.is_object()) return "must be an object";
    // Only whole numbers without a sign count as unsigned here, so -1, 1.5 and "1" are refused
    // along with 0. This also lets the parser read the frame as uint64_t.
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
        // Only the shape is checked, as the game is not at hand here; an unknown field or a value
        // that does not fit shows up when setSharedField() runs.
        if (k == "set" && !v.is_object()) return "set must be an object of \"Type.field\": value";
        if (k == "timeScale" && (!isFloat(v) || v.get<double>() < 0))
            return "timeScale must be a number at least 0";
        if (k == "dump" && !v.is_boolean()) return "dump must be true or false";
    }
    return {};
}

// Both members must be present and numeric, which checkAction() has made sure of.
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
    // A file shorter than the buffer ends the read with eofbit and failbit set, which is the
    // normal case; only badbit counts as a failed read.
    if (in.bad()) {
        if (error) *error = "cannot read input script " + file;
        return false;
    }
    // Cuts the buffer to what was really read. A file of exactly 16777216 bytes passes; one byte
    // more fills the buffer and is refused below.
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
    // A script may be a bare list of actions or an object holding that list under "frames". This
    // pointer hides the difference from the code below, and it points into doc, which must outlive
    // it.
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
            // Actions are counted from 1 in messages, so the first entry of the list is #1.
            if (error) *error = file + ": frame action #" + std::to_string(i + 1) + ": " + why;
            return std::nullopt;
        }
        uint64_t f = a["frame"].get<uint64_t>();
        // Several actions may name the same frame; they stay in file order. The map sorts the
        // frames, so the script itself need not be sorted: frames 30, 5, 30 give 5 with one action
        // and 30 with two.
        script.frames[f].push_back(a);
        script.lastFrame = std::max(script.lastFrame, f);
    }
    return script;
}

// The order of the steps is fixed by this code, not by the order of keys in the script: time scale
// and fields first, then touches, pointer, axes and keys, and last the presses and calls, which
// are queued.
void applyFrameActions(Game& game, const json& a) {
    Input& in = game.input();
    // Logs a missing object and returns the empty handle, so the loops below skip that entry and
    // carry on with the next.
    auto find = [&](const std::string& path) {
        SceneObject o = game.find(path);
        if (!o) game.log().error("input: no object \"" + path + "\"");
        return o;
    };
    if (a.contains("timeScale")) game.setTimeScale(a["timeScale"].get<float>());
    if (a.contains("set"))
        for (auto& [k, v] : a["set"].items()) {
            std::string err;
            // A field that cannot be set is logged and the remaining ones are still tried.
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
            // Without "x" and "y" the touch lifts where it was last seen; given coordinates win
            // over that. If no touch has this id, the point stays at (0, 0).
            vec2 p{0, 0};
            for (auto& cur : in.touches())
                if (cur.id == t["id"].get<int>()) p = cur.position;
            if (t.contains("x")) p = pointOf(t);
            in.touchUp(t["id"].get<int>(), p);
        }
    // Takes both forms that isTouchList() lets through, an object with an id or the bare number.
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
    // Runs before "keyUp", so for a key named in both lists the last call is the release.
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
    // Presses go straight to the named object, with no touch involved and no test here of what
    // lies over it.
    if (a.contains("press"))
        for (auto& p : a["press"])
            if (SceneObject o = find(p.get<std::string>())) game.queueButtonPress(o);
    if (a.contains("call"))
        for (auto& c : a["call"])
            if (SceneObject o = find(c["object"].get<std::string>()))
                game.queueOperation(o, c["behaviour"].get<std::string>(),
                                    c["op"].get<std::string>());
}

} // namespace lr
