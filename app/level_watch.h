#pragma once
// Whether a level is being played at this moment: the scene is a level (it holds the level's
// referee, a `UIManager`) and its time runs (no pause or result panel holds it at 0). The
// window hides the mouse cursor then, and the menus' keyboard focus stands aside, since the
// arrows and the fire button belong to the car.
#include <string>

#include "host/object.h"

namespace lr {
class Game;

class LevelWatch {
  public:
    bool inPlay(Game& game);

  private:
    std::string scene_;
    SceneObject referee_;
    bool looked_ = false;
};

} // namespace lr
