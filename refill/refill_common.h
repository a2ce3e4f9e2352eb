#pragma once
// Small steps shared by the refill behaviours.
#include <string>

#include "host/object.h"

namespace lr::refill {

/// Shows or hides `o`. False when the field is empty: the hook then ends at that step, as
/// every rule does when an object it needs is missing.
inline bool setShown(SceneObject o, bool on) {
    if (!o) return false;
    o.setActive(on);
    return true;
}

/// The name of a numbered designer field or key: "LEV" and 12 give "LEV12".
inline std::string numbered(const char* stem, int n) { return stem + std::to_string(n); }

} // namespace lr::refill
