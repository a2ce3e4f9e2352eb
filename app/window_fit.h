#pragma once
// Where the window opens: the largest portrait window of the game's shape that the usable part
// of the display (without panels and docks) holds, or the size asked for, made smaller until it
// fits; centred, and never above the top of the usable area, where a title bar would be lost.
#include "host/math.h"

namespace lr {

/// A rectangle of display pixels (origin top-left, y down).
struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

/// The window for the usable display area `usable`. `wantW` × `wantH` is the size asked for
/// (by the command line or remembered); 0 × 0 asks for the largest window of the game's shape
/// (`screen`, 1080 × 1920) that fits. A size that does not fit keeps its own shape and shrinks
/// until it does. `frameTop` and `frameBottom` are the window frame's borders above and below
/// the drawing area (the title bar), which the usable area must hold as well.
WindowRect fitWindow(const WindowRect& usable, int wantW, int wantH, vec2 screen, int frameTop = 0,
                     int frameBottom = 0);

} // namespace lr
