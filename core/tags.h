#pragma once
// Every tag the game's objects carry and its rules compare, spelled once. A rule compares the
// other object's tag for exact, case-sensitive equality, so a tag mistyped in one place would
// silently never match: the rules, the frontends, the autopilot and the scene generator all
// take their tags from here. No includes, so the generator and any tool can use it as it is.

namespace lr::tags {

/// The player-side object, punished by enemies and step movers.
inline constexpr const char* kBuzz = "Buzz";
/// Traffic: a crash for the player, cleared by clean-up areas and signs.
inline constexpr const char* kEnemy = "enemy";
/// Barriers: a crash at once; cleared a second after a clean-up area.
inline constexpr const char* kRail = "rail";
/// Score pickups (gems): 1000 points.
inline constexpr const char* kEmtiaz = "emtiaz";
/// Street pieces, cleared by clean-up areas.
inline constexpr const char* kStreet = "street";
/// A trigger area that costs one life.
inline constexpr const char* kLeadernumber = "leadernumber";
/// The trigger area at the end of the level.
inline constexpr const char* kEnd = "End";
/// A trigger area that shakes the camera.
inline constexpr const char* kShake = "shake";
/// The left wall of the patrolling enemies.
inline constexpr const char* kDivarechap = "divarechap";
/// The right wall of the patrolling enemies.
inline constexpr const char* kDivarerast = "divarerast";
/// Things whose presence in a rail area pauses car spawner 1, 2 or 3.
inline constexpr const char* kInsattiatecar1 = "insattiatecar1";
inline constexpr const char* kInsattiatecar2 = "insattiatecar2";
inline constexpr const char* kInsattiatecar3 = "insattiatecar3";
/// The road's side walls, where finger steering stops.
inline constexpr const char* kLeft = "left";
inline constexpr const char* kRight = "right";
/// Areas that count toward the level result state under drag steering.
inline constexpr const char* kSa7 = "sa7";
/// The shot templates of the shooting cars (scene data; no rule compares it).
inline constexpr const char* kShot = "shot";

/// Every tag above, for tools that list or check them.
inline constexpr const char* kAll[] = {
    kBuzz,  kEnemy,      kRail,       kEmtiaz,         kStreet,         kLeadernumber,   kEnd,
    kShake, kDivarechap, kDivarerast, kInsattiatecar1, kInsattiatecar2, kInsattiatecar3, kLeft,
    kRight, kSa7,        kShot};

} // namespace lr::tags
