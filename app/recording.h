#pragma once
// Recording and replaying a session's input as an input script (docs/headless.md): per game
// frame the touches, pointer, axes, keys and button presses the frontend gave the game, in
// the order it gave them, with nothing a hand-written script cannot say. `lanerush run SCENE
// --input FILE` replays a recording to the same state, bit for bit.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/input_script.h"
#include "host/input.h"

namespace lr {

/// Watches the game's input (set it with `Input::setObserver`) and writes what it sees as
/// frame actions. Changes between two game frames belong to the frame that comes next.
class InputRecorder : public InputObserver {
  public:
    /// The changes that come from now on belong to game frame `frame` (1 = the first).
    void startFrame(uint64_t frame);
    /// The recording as an input script of `frames` frames (the last action names the last
    /// frame, so a replay knows its length); `comment` says how to replay it.
    nlohmann::json script(uint64_t frames, const std::string& comment) const;
    /// The script as text, one action a line.
    std::string text(uint64_t frames, const std::string& comment) const;

    void touchDown(int id, vec2 pos) override { touch("touchDown", id, pos); }
    void touchMove(int id, vec2 pos) override { touch("touchMove", id, pos); }
    void touchUp(int id, vec2 pos) override { touch("touchUp", id, pos); }
    void touchCancel(int id) override;
    void pointerPress(vec2 pos) override { point("pointerDown", pos); }
    void pointerMove(vec2 pos) override { point("pointerMove", pos); }
    void pointerRelease(vec2 pos) override { point("pointerUp", pos); }
    void setAxis(std::string_view name, float value) override;
    void pressKey(std::string_view name) override { listed("keyDown", std::string(name)); }
    void releaseKey(std::string_view name) override { listed("keyUp", std::string(name)); }
    void pressButton(std::string_view path) override { listed("press", std::string(path)); }
    void queueOperation(std::string_view path, std::string_view behaviour,
                        std::string_view operation) override;

  private:
    /// The action that takes a change of kind `key`. A replay applies the keys of one action
    /// in a fixed order; a change that would come out of order starts another action of the
    /// same frame, so the replay makes the changes in the order they were made.
    nlohmann::json& actionFor(const char* key, bool addsToList);
    void touch(const char* key, int id, vec2 pos);
    void point(const char* key, vec2 pos);
    void listed(const char* key, nlohmann::json value);
    void close();

    uint64_t frame_ = 1;
    nlohmann::json actions_ = nlohmann::json::array();
    nlohmann::json current_;
    int lastRank_ = -1;
};

/// Plays an input script frame by frame, as `lanerush run --input` does.
class ScriptPlayer {
  public:
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
    /// Applies the actions of `frame`; false after the script's last frame.
    bool apply(Game& game, uint64_t frame) const;
    /// An action of `frame` asks for a state dump once the frame has run.
    bool dumpsAfter(uint64_t frame) const;
    uint64_t lastFrame() const { return script_.lastFrame; }

  private:
    InputScript script_;
};

/// Reads and checks an input script file; nullopt with a one-line message when it cannot.
std::optional<InputScript> readInputScript(const std::string& file, std::string* error);

} // namespace lr
