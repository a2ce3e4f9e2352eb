/*
 * Turns the input a game receives into script actions, and plays such scripts back. Each observed
 * change goes through actionFor, which adds it to the open action current_ or moves that one to
 * actions_ and opens another. script and text read both without closing anything, so they can be
 * called in mid-recording. For a replay, readInputScript parses the file and ScriptPlayer passes
 * each frame's actions to applyFrameActions.
 */
#include "app/recording.h"

namespace lr {

using nlohmann::json;

namespace {
// The order in which a replay applies the keys of one action (applyFrameActions).
constexpr const char* kKeyOrder[] = {"timeScale", "set",         "touchDown",   "touchMove",
                                     "touchUp",   "touchCancel", "pointerDown", "pointerMove",
                                     "pointerUp", "axes",        "keyDown",     "keys",
                                     "keyUp",     "press",       "call"};

int rankOf(std::string_view key) {
    int i = 0;
    for (const char* k : kKeyOrder) {
        if (key == k) return i;
        ++i;
    }
    return -1;
}
} // namespace

// Calling again with the same number keeps the open action, so later changes can still join it.
void InputRecorder::startFrame(uint64_t frame) {
    if (frame == frame_) return;
    close();
    frame_ = frame;
}

void InputRecorder::close() {
    if (!current_.is_null()) actions_.push_back(std::move(current_));
    current_ = json();
    lastRank_ = -1;
}

json& InputRecorder::actionFor(const char* key, bool addsToList) {
    int rank = rankOf(key);
    // After touchDown (rank 2) and touchMove (rank 3), another touchDown ranks lower and opens a
    // second action of the same frame, while another touchMove joins the list.
    bool fits = !current_.is_null() && (rank > lastRank_ || (rank == lastRank_ && addsToList));
    if (!fits) {
        close();
        current_ = {{"frame", frame_}};
    }
    lastRank_ = rank;
    return current_;
}

void InputRecorder::touch(const char* key, int id, vec2 pos) {
    actionFor(key, true)[key].push_back({{"id", id}, {"x", pos.x}, {"y", pos.y}});
}

void InputRecorder::touchCancel(int id) {
    actionFor("touchCancel", true)["touchCancel"].push_back(id);
}

// Passes false because the key holds a single position: a second pointerMove in the same action
// would overwrite the first.
void InputRecorder::point(const char* key, vec2 pos) {
    actionFor(key, false)[key] = {pos.x, pos.y};
}

void InputRecorder::setAxis(std::string_view name, float value) {
    // Both axes fit in one action; the same axis twice needs a second one.
    std::string axis(name);
    // The rank test must come before the lookup, since indexing a missing key would insert it;
    // equal ranks mean "axes" is already there.
    bool again =
        !current_.is_null() && lastRank_ == rankOf("axes") && current_["axes"].contains(axis);
    actionFor("axes", !again)["axes"][axis] = value;
}

void InputRecorder::listed(const char* key, json value) {
    actionFor(key, true)[key].push_back(std::move(value));
}

void InputRecorder::queueOperation(std::string_view path, std::string_view behaviour,
                                   std::string_view operation) {
    listed("call", {{"object", path}, {"behaviour", behaviour}, {"op", operation}});
}

json InputRecorder::script(uint64_t frames, const std::string& comment) const {
    // Changes made after the last frame ran never reached the game.
    json list = json::array();
    for (auto& a : actions_)
        if (a["frame"].get<uint64_t>() <= frames) list.push_back(a);
    if (!current_.is_null() && frame_ <= frames) list.push_back(current_);
    // Keeps a quiet ending: if the last input came at frame 40 of 100, this action still makes the
    // script reach 100.
    if (frames) list.push_back({{"frame", frames}, {"comment", "the last frame of the recording"}});
    return {{"comment", comment}, {"frames", std::move(list)}};
}

std::string InputRecorder::text(uint64_t frames, const std::string& comment) const {
    json s = script(frames, comment);
    std::string out = "{\"comment\": " + s["comment"].dump() + ",\n \"frames\": [";
    bool first = true;
    // dump() without an indent puts no line breaks in its output, which keeps each action on one
    // line.
    for (auto& a : s["frames"]) {
        out += first ? "\n  " : ",\n  ";
        out += a.dump();
        first = false;
    }
    out += "\n]}\n";
    return out;
}

bool ScriptPlayer::apply(Game& game, uint64_t frame) const {
    // A frame without actions still returns true, so a gap in the script does not end the replay.
    if (frame > script_.lastFrame) return false;
    if (auto it = script_.frames.find(frame); it != script_.frames.end())
        for (auto& a : it->second)
            applyFrameActions(game, a);
    return true;
}

bool ScriptPlayer::dumpsAfter(uint64_t frame) const {
    if (auto it = script_.frames.find(frame); it != script_.frames.end())
        for (auto& a : it->second)
            if (a.value("dump", false)) return true;
    return false;
}

std::optional<InputScript> readInputScript(const std::string& file, std::string* error) {
    // A replay reads its script as a headless run does, within the same size.
    std::string text;
    if (!readInputScriptFile(file, text, error)) return std::nullopt;
    return parseInputScript(text, file, error);
}

} // namespace lr
