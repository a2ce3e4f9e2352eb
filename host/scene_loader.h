#pragma once
// Scene files: JSON text describing an object tree, its components, behaviours with designer
// values, object references by path, and templates. The format is described in docs/scenes.md.
//
// Loading runs in two passes: parse() reads the text once into typed descriptions
// (host/scene_description.h), checking everything without touching the game and collecting
// every problem with the file, its place, the object path and the field; instantiate() then
// builds the objects from the descriptions and cannot fail. A scene with any problem is never
// half-loaded.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/json_places.h"
#include "host/scene_description.h"

namespace lr {

class Game;
struct ComponentType;

class SceneLoader {
  public:
    explicit SceneLoader(Game& game) : game_(game) {}
    std::optional<ParsedScene> parse(std::string_view text, std::string_view file);
    void instantiate(const ParsedScene& scene);
    const std::vector<std::string>& errors() const { return errors_; }
    /// Problems that do not stop a load but that `lanerush check` reports (a template list
    /// shorter than its rule's draws).
    const std::vector<std::string>& warnings() const { return warnings_; }
    /// Every problem, one per line.
    std::string errorText() const;
    /// What the last parse() read of a scene it refused: the descriptions of every object that
    /// is at least a JSON object, each with the keys that fit (a key with a problem keeps its
    /// default). Null when the text was not a JSON object at all.
    const ParsedScene* reading() const { return hasReading_ ? &reading_ : nullptr; }

  private:
    struct Ctx;
    // Each check is given the object's path for the message and where the value stands in the
    // file, so that its problems can say FILE:LINE:COLUMN.
    // Each reads what fits into `out`.
    void checkObject(const nlohmann::json& o, const std::string& path, const JsonPointer& at,
                     Ctx& ctx, ObjectDesc& out);
    /// The value an object gives each key of the vocabulary's object keys (null: not given).
    using Given = std::vector<const nlohmann::json*>;
    void checkComponents(const Given& given, const std::string& path, const JsonPointer& at,
                         Ctx& ctx, ObjectDesc& out);
    /// The component's keys, shapes and ranges; false when it is not even an object.
    bool checkComponent(const ComponentType& type, const nlohmann::json& c, const std::string& path,
                        const JsonPointer& at);
    /// The objects, behaviours and operations a component names.
    void checkReferences(const ComponentType& type, const nlohmann::json& c,
                         const std::string& path, const JsonPointer& at, Ctx& ctx);
    /// False when the behaviour has no type the registry knows.
    bool checkBehaviour(const nlohmann::json& b, const std::string& path, size_t index,
                        const JsonPointer& at, Ctx& ctx, BehaviourDesc& out);
    void collectPaths(const nlohmann::json& o, const std::string& path, Ctx& ctx);
    bool refExists(const std::string& ref, const std::string& from, Ctx& ctx) const;
    void noteTemplateUse(const std::string& from, const std::string& ref, const std::string& field,
                         bool otherOnly, Ctx& ctx);
    void checkTemplateCycles(Ctx& ctx);
    void error(const std::string& path, const std::string& what, const JsonPointer& at);
    void warn(const std::string& path, const std::string& what, const JsonPointer& at);
    /// Turns the problems found into messages with their places in `text`.
    void placeProblems(std::string_view text);

    /// A problem before its place in the text is known.
    struct Problem {
        std::string pointer;
        std::string what; ///< "object \"PATH\": what is wrong"
        bool error;       ///< a problem, or a warning
    };

    Game& game_;
    std::string file_;
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
    std::vector<Problem> problems_;
    ParsedScene reading_;
    bool hasReading_ = false;
};

/// Resolves a reference written in a scene: "Root/Child" from the scene root, "@Template/Child"
/// inside a template, "." for the carrying object itself, "./Child" and "../Sibling" relative
/// to it. Empty when nothing matches.
class SceneObject;
SceneObject resolveReference(Game& game, std::string_view ref, SceneObject from);

} // namespace lr
