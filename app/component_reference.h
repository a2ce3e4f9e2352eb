#pragma once
// The component reference (docs/components.md), written from the scene vocabulary's tables so
// that it cannot drift from the loader: `lanerush behaviours --components`.
#include <ostream>
#include <string>

namespace lr {
struct KeyInfo;
/// Writes every key of a scene, its settings, an object and each component as Markdown: what
/// it takes, its default, unit and meaning.
void writeComponentReference(std::ostream& out);
/// How a key's value is written ("a number from 1 to 1000", "[x, y] or [x, y, z]"), as the
/// reference and the scene schema's descriptions say it.
std::string valueText(const KeyInfo& key);
} // namespace lr
