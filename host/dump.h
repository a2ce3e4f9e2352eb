#pragma once
// The state dump of a running game (headless runs, tests): see docs/headless.md.
#include <nlohmann/json.hpp>

namespace lr {
class Game;
class SceneObject;
/// Everything a reviewer or test looks at: scene, time, class-wide state, stores, objects, log.
nlohmann::json dumpState(Game& game);
nlohmann::json dumpObject(Game& game, SceneObject o);
/// Sets a class-wide field given as "Type.field"; false with a message when it cannot.
bool setSharedField(Game& game, const std::string& name, const nlohmann::json& value,
                    std::string* error);
} // namespace lr
