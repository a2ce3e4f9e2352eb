#pragma once
// Scene files: finding a scene by name in the scene folders, reading its text, and the scene
// switch a rule asks for (one per frame, made at its end by the game).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class Log;

class SceneFiles {
  public:
    /// Scenes are looked up in `dirs`, in order; messages go to `log`.
    SceneFiles(const std::vector<std::filesystem::path>& dirs, Log& log);

    /// Finds the file of a scene name in the scene folders (or a path given directly). A scene
    /// loaded by path brings its folder along: the scenes beside it are found first.
    std::optional<std::filesystem::path> find(std::string_view nameOrPath) const;
    /// The file and text of a scene; false, with the message, when there is none or it cannot
    /// be read.
    bool read(std::string_view nameOrPath, std::filesystem::path& file, std::string& text,
              std::string* error) const;
    /// The file of the scene now loaded (empty for one loaded from text).
    const std::filesystem::path& current() const { return current_; }
    void setCurrent(std::filesystem::path file) { current_ = std::move(file); }

    // ---- the switch a rule asks for ----
    /// Asks for a scene load at the end of this frame. When several loads are asked for in
    /// one frame, the first request wins and later ones are ignored (and logged).
    void request(std::string_view name);
    /// The scene asked for, if any, taken out of the request.
    std::optional<std::string> takeRequest();
    void cancelRequest() { pending_.reset(); }
    /// Whether a rule may load `name`: a rule names a scene; only the command line may give a
    /// file path (a name that looks like a path would be looked up against the working folder).
    static bool isSceneName(std::string_view name);
    /// A switch failed with `error` (its first line is kept and logged); the game stays where
    /// it was.
    void failed(const std::string& error);
    const std::string& lastFailure() const { return lastFailure_; }
    uint64_t failures() const { return failures_; }

  private:
    const std::vector<std::filesystem::path>& dirs_;
    Log& log_;
    std::filesystem::path current_;
    std::optional<std::string> pending_;
    std::string lastFailure_;
    uint64_t failures_ = 0;
};

} // namespace lr
