#include "app/window_fit.h"

#include <algorithm>
#include <cmath>

namespace lr {

namespace {
// A window smaller than this is of no use to a player; a tiny display gets it all the same.
constexpr int kSmallest = 100;
} // namespace

WindowRect fitWindow(const WindowRect& usable, int wantW, int wantH, vec2 screen, int frameTop,
                     int frameBottom) {
    const double roomW = std::max(usable.w, 1);
    const double roomH = std::max(usable.h - std::max(frameTop, 0) - std::max(frameBottom, 0), 1);
    double w = wantW, h = wantH;
    if (w <= 0 || h <= 0) {
        // The game's own shape, as large as the room allows.
        w = screen.x;
        h = screen.y;
        const double grow = std::min(roomW / w, roomH / h);
        w *= grow;
        h *= grow;
    }
    const double shrink = std::min({1.0, roomW / w, roomH / h});
    WindowRect r;
    r.w = std::max(kSmallest, static_cast<int>(std::floor(w * shrink)));
    r.h = std::max(kSmallest, static_cast<int>(std::floor(h * shrink)));
    r.x = usable.x + std::max(0, (usable.w - r.w) / 2);
    const int top = usable.y + std::max(frameTop, 0);
    r.y = top + std::max(0, (static_cast<int>(roomH) - r.h) / 2);
    return r;
}

} // namespace lr
