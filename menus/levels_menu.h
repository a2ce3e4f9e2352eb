#pragma once
// The level select board: 105 level buttons, each with a lock overlay, that open a level's
// scene only while its level key reads "on".
#include <array>
#include <cstddef>

#include "core/progress_keys.h"
#include "host/behaviour.h"

namespace lr {

/// Press handler of the button of one level: loads the level's scene if, at the moment of the
/// press, its level key reads "on". It keeps no state beyond the level number, and reaches
/// the game rather than the board, so a press can never outlive what it points at.
struct LevelButtonPress {
    Game* game;
    int level;
    void operator()() const;
};

class levels_menu : public Behaviour {
  public:
    static constexpr size_t kLevels = keys::kLastLevel;

    /// `levels1` … `levels105`: element N − 1 is the button of level N.
    std::array<SceneObject, kLevels> levels;
    /// `lo1` … `lo105`: element N − 1 is the lock overlay of level N, shown while it is locked.
    std::array<SceneObject, kLevels> lo;

    static void describe(TypeBuilder<levels_menu>& t);
    void begin() override;
    void tick() override {}

  private:
    bool hideUnlockedOverlays();
    bool addPressHandlers();
};

} // namespace lr
