#pragma once
// The JSON Schema of scene files (docs/scene.schema.json), written from the scene vocabulary's
// tables and the behaviour registry: `lanerush behaviours --json-schema`. An editor that knows
// JSON Schema completes and checks a scene with it; `lanerush check` still says more (paths
// that lead nowhere, template loops, missing pictures), since a schema cannot see those.
#include <ostream>

#include <nlohmann/json.hpp>

namespace lr {
class Registry;
/// The schema (draft 2020-12) of a scene file holding the registry's behaviours.
nlohmann::ordered_json sceneSchema(const Registry& registry);
/// The schema as the committed file holds it: two spaces a level, one line break at the end.
void writeSceneSchema(const Registry& registry, std::ostream& out);
} // namespace lr
