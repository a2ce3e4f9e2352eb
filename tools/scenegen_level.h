#pragma once
// The level under construction, which the parts of the level builder fill in turn: the HUD
// and its panels (scenegen_level_hud.cpp), the road (scenegen_level_road.cpp), the player's
// car (scenegen_level_player.cpp), the traffic and gems (scenegen_level_traffic.cpp), the
// gates and strays (scenegen_level_gates.cpp) and the other hazards
// (scenegen_level_hazards.cpp). scenegen_levels.cpp calls them in the order their objects
// stand in the scene; the level table's values come through LevelRow.
//
// Every level is the same road: a portrait view of an orthographic camera of size 5 at
// (0, 0, -10), a road from x = -2.5 to 2.5 between walls tagged "left" and "right", the
// player's car near the bottom, spawners just above the top of the view and a clean-up area
// just below its bottom. The table decides which controller the car has, what comes down the
// road, how fast and how often, and how long the road is.
//
// Spawned copies get the fixed local scales of their spawner (for example (21, 25, 0) and a
// quarter turn for carspawnerbest), so spawners are small objects (scale 0.04) and each
// template is sized for the spawner that copies it. Step movers move by a local step per
// frame in their parent's units, so every step is worked out from a world speed.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/scenegen_level_row.h"
#include "tools/scenegen_looks.h"

namespace lr::gen {

using nlohmann::json;

inline constexpr float kPlayerY = -3.0f;
inline constexpr float kSpawnY = 6.5f;
inline constexpr float kCleanupY = -7.0f;
inline constexpr float kWallX = 3.0f; // centre of the side walls; their inner faces are at ±2.75
inline constexpr float kSpawnerScale = 0.04f;
inline constexpr float kFireScale = 0.015f;
inline constexpr float kFrameRate = 60.0f; // step movers move per frame; the levels are tuned at 60
inline constexpr float kCarWidth = 0.55f, kCarLength = 1.0f, kGemSize = 0.4f;

/// The fixed local scale a spawner gives its copies, and whether it turns them a quarter.
struct SpawnerKind {
    const char* name;
    const char* listField;
    float scaleX, scaleY;
    bool quarterTurn;
    float threshold; // the countdown spawns at or below this
    int templates;   // the size of its random index range
};
/// The spawner kind of that behaviour name; the level table names no other.
const SpawnerKind& spawnerKind(const std::string& name);

// ---- small builders of level objects (numbers in single precision, keys sorted) ----

inline json colour(float r, float g, float b, float a = 1) { return json::array({r, g, b, a}); }
inline json vec(float x, float y) { return json::array({x, y}); }
inline json vec3(float x, float y, float z) { return json::array({x, y, z}); }

inline json sprite(json c, float w, float h, int order) {
    return {{"colour", std::move(c)}, {"size", vec(w, h)}, {"order", order}};
}
/// The same sprite drawn with a picture from art/ (tinted by its colour).
inline json withPicture(json sprite, const std::string& picture) {
    sprite["picture"] = picture;
    return sprite;
}
inline json movingBody(float mass, float damping = 0) {
    return {{"type", "dynamic"}, {"gravityScale", 0}, {"mass", mass}, {"linearDamping", damping}};
}
inline json solidBox(float w, float h) { return {{"size", vec(w, h)}}; }
inline json triggerBox(float w, float h) { return {{"size", vec(w, h)}, {"trigger", true}}; }
inline json named(const std::string& name, json o) {
    o["name"] = name;
    return o;
}

/// A countdown that runs out on the frame `period` seconds (rounded to whole frames) after it
/// starts: half a frame short of them, so spawners of periods that are multiples of one
/// another stay in step for the whole level.
float wholeFrames(float period);
/// The step per frame, in a parent's units, that moves at `speed` world units per second.
inline float stepFor(float speed, float parentScale) { return speed / (kFrameRate * parentScale); }
/// Template object sized so that a copy made by spawner kind `k` (held by a spawner of scale
/// `spawnerScale`) is `w` wide and `h` long in the world.
json sizedFor(const SpawnerKind& k, float spawnerScale, float w, float h, json c, int order);

// ---- the level ----

class Level {
  public:
    explicit Level(const LevelRow& row);

    const LevelRow& row;
    const ChapterLook& look;
    const float speed, length;
    const std::string controller;
    float period = 3;          ///< the traffic's period, once the traffic is on the road
    int slots = 1;             ///< places in the lanes' stagger (a patrol row takes one)
    std::vector<float> laneXs; ///< where the traffic lanes run
    json objects = json::array();
    json templates = json::object();

    /// This level's scene name, and the next one's (the last level's next is itself).
    std::string self() const;
    std::string next() const;
    bool isLast() const;

    /// Stores a template and gives the reference a spawner lists it by ("@name").
    std::string addTemplate(const std::string& name, json t);
    /// A spawner of kind `k` at (x, top of the road) that copies one of `list` every period.
    json spawner(const std::string& name, const SpawnerKind& k, float x, float period, json list,
                 float scale = kSpawnerScale) const;
    /// How much higher than the first lane a spawner in place `slot` of the lane order sits.
    float staggered(int slot) const;
};

// ---- the parts, in the order scenegen_levels.cpp calls them ----

/// The HUD with its rules line, controls, pause panel and result panels; the level's
/// controller of what comes next.
void addHud(Level& level);
/// The camera, the road with its walls, kerbs and effects.
void addRoad(Level& level);
/// The player's car with its controller, its gun or turret, the garage's models.
void addPlayer(Level& level);
/// The trees by the road of a chapter that has them (the player's part puts them in the
/// scene before the car).
void addRoadsideTrees(Level& level);
/// The clean-up area below the view and the end line that comes down the road.
void addCleanupAndEnd(Level& level);
/// The lanes of traffic and the gems.
void addTraffic(Level& level);
/// The street pieces and checkpoints beside the road.
void addStreet(Level& level);
/// The gates and strays that the table brings in stages through the level.
void addPressure(Level& level);
/// What else the table adds to a chapter: fire or bumps, patrols, bullets, cones, rail
/// barriers and oil.
void addHazards(Level& level);

/// A gem to pick up, sized for spawner kind `k`; `look` picks its picture.
json gemTemplate(const Level& level, const SpawnerKind& k, float spawnerScale, int look = 1);

} // namespace lr::gen
