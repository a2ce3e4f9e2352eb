#pragma once
// Scenes read once and shared by many games: a caller that loads the same scene files over and
// over (the level check plays each level many times, each in a game of its own) keeps their
// parsed and checked descriptions here, so that each load only builds the objects. A
// description is kept with the text it was read from and is given out again only for that
// very text, file name and registry: a load through the cache makes exactly the game a load
// without it makes. Safe to share between threads.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "host/scene_description.h"

namespace lr {

class Registry;

class SceneCache {
  public:
    /// The description read from `text` as the scene file `file` with `registry`'s
    /// behaviours, or null when none is kept.
    std::shared_ptr<const ParsedScene> find(std::string_view file, std::string_view text,
                                            const Registry& registry) const;
    /// Keeps `scene`, read from `text` as `file` with `registry`'s behaviours (its descriptions
    /// point at them). A scene already kept for that file gives way to the newer text.
    void keep(std::string_view file, std::string text, const Registry& registry,
              std::shared_ptr<const ParsedScene> scene);
    /// Scene files kept.
    size_t size() const;

  private:
    struct Entry {
        std::string text;
        const Registry* registry = nullptr;
        std::shared_ptr<const ParsedScene> scene;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> scenes_; ///< by file
};

} // namespace lr
