#pragma once
// Menus by keyboard and gamepad: one button holds the focus, the arrows (or a d-pad) move it
// to the nearest button in their direction, Enter (or A) presses it. Only buttons a tap could
// press take the focus: active, with something to do, on the screen and not covered (a panel
// over the menu keeps the focus inside the panel). A touch or mouse player sees no focus: it
// shows from the first key and hides at the next touch or click. While a level is played the
// focus stands aside, since the arrows and A steer and fire there.
#include <vector>

#include "app/level_watch.h"
#include "host/math.h"
#include "host/object.h"

namespace lr {
class Game;

class MenuFocus {
  public:
    enum class Direction { Left, Right, Up, Down };
    explicit MenuFocus(Game& game) : game_(game) {}

    /// True when the keys drive the focus now: no level is being played.
    bool active();
    /// A direction key: the first one shows the focus (on the button it held, else on the
    /// menu's main button), later ones move it to the nearest button that way.
    void move(Direction d);
    /// Enter or A: presses the focused button as a tap would (true), or first shows the focus.
    bool press();
    /// A touch or a click: the focus hides until a key is used again.
    void hide() { visible_ = false; }
    /// The focused button while the focus shows; empty otherwise. A focus left on a button
    /// that went or was covered moves to the main button of what the screen shows now.
    SceneObject shown();

  private:
    bool reachable(SceneObject b) const;
    /// The buttons that can take the focus now, into `candidates_`.
    void collect();
    /// The main button among the candidates: the largest, then the highest, then leftmost.
    SceneObject mainButton() const;
    vec2 centre(SceneObject b) const;

    Game& game_;
    LevelWatch level_;
    SceneObject focus_;
    bool visible_ = false;
    std::vector<SceneObject> candidates_; ///< kept between calls, so a key allocates nothing
};

} // namespace lr
