#pragma once
// Small steps shared by the menu behaviours.
#include <string>

#include "host/object.h"

namespace lr::menus {

/// Shows or hides `o`. False when the field is empty: the hook then ends at that step, as
/// every rule does when an object it needs is missing.
inline bool setShown(SceneObject o, bool on) {
    if (!o) return false;
    o.setActive(on);
    return true;
}

/// Shows the element `chosen` of a row of objects and hides the others, in row order after
/// the chosen one. False at the first empty field.
template <class Row> bool showOnly(const Row& row, size_t chosen) {
    if (!setShown(row[chosen], true)) return false;
    for (size_t k = 0; k < row.size(); ++k)
        if (k != chosen && !setShown(row[k], false)) return false;
    return true;
}

/// Shows or hides every object of a row, in row order. False at the first empty field.
template <class Row> bool setAllShown(const Row& row, bool on) {
    for (const SceneObject& o : row)
        if (!setShown(o, on)) return false;
    return true;
}

/// The name of a numbered designer field: "levels" and 37 give "levels37".
inline std::string numbered(const char* stem, size_t n) { return stem + std::to_string(n); }

} // namespace lr::menus
