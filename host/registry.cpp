/*
 * Answers lookups of behaviour types by name and state types by id, with null for a miss, and
 * numbers the state types.
 */
#include "host/registry.h"

#include <atomic>

#include "host/behaviour.h"

namespace lr {

const char* fieldKindName(FieldKind k) {
    switch (k) {
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::String:
        return "text";
    case FieldKind::Vec2:
        return "vec2";
    case FieldKind::Vec3:
        return "vec3";
    case FieldKind::Colour:
        return "colour";
    case FieldKind::Object:
        return "object";
    case FieldKind::ObjectList:
        return "object list";
    case FieldKind::ColourList:
        return "colour list";
    case FieldKind::FloatList:
        return "float list";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// Ids follow the order of first request (0, then 1), so they can differ between runs;
// stateTypeId() keeps each one.
uint32_t nextStateTypeId() {
    static std::atomic<uint32_t> next{0};
    return next++;
}

// The first of two equal names wins. The pointer leads into the vector, so adding a field can
// invalidate it.
const FieldInfo* BehaviourType::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const OperationInfo* BehaviourType::operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

// For a name added twice, this gives the later type.
const BehaviourType* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const StateType* Registry::state(uint32_t id) const {
    auto it = statesById_.find(id);
    return it == statesById_.end() ? nullptr : it->second;
}

} // namespace lr
