#pragma once
// The behaviour reference (docs/behaviours.md), written from the registry so that it cannot
// drift from the code: `lanerush behaviours --markdown`.
#include <ostream>

namespace lr {
class Registry;
/// Writes the whole reference as Markdown: every behaviour with what it does, its hooks, the
/// tags, class-wide fields and stored keys it uses, its fields (type, default, unit, meaning)
/// and its button operations.
void writeBehaviourReference(const Registry& registry, std::ostream& out);
/// The one-line-per-behaviour listing of `lanerush behaviours`.
void writeBehaviourList(const Registry& registry, std::ostream& out);
} // namespace lr
