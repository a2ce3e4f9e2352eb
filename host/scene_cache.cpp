/*
 * Hands out parsed scenes under one mutex: find gives a scene only for the very text and registry
 * it was kept with, and keep replaces whatever was there for that file.
 */
#include "host/scene_cache.h"

namespace lr {

std::shared_ptr<const ParsedScene> SceneCache::find(std::string_view file, std::string_view text,
                                                    const Registry& registry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = scenes_.find(file);
    if (it == scenes_.end() || it->second.registry != &registry || it->second.text != text)
        return nullptr;
    return it->second.scene;
}

void SceneCache::keep(std::string_view file, std::string text, const Registry& registry,
                      std::shared_ptr<const ParsedScene> scene) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = scenes_.find(file);
    // A key string is made only for a file not yet kept.
    if (it == scenes_.end()) it = scenes_.emplace(std::string(file), Entry{}).first;
    it->second = {std::move(text), &registry, std::move(scene)};
}

size_t SceneCache::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return scenes_.size();
}

} // namespace lr
