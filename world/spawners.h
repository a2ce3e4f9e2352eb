#pragma once
// The seven timed spawners: one rule, told once in Spawner, with the differences of each
// spawner (names of its fields, threshold, index range, placement, scale and rotation of the
// copy) in a SpawnerKind table entry.
#include <cstdint>
#include <vector>

#include "host/behaviour.h"

namespace lr {

/// What sets one spawner apart from the others.
struct SpawnerKind {
    const char* listName;  ///< "carsenemy", "street" or "fire"
    const char* numName;   ///< "carNum" or "streetNum"
    bool hasMaxpos;        ///< maxpos is a designer field
    float maxposDefault;   ///< its default
    bool hasSec;           ///< sec is a designer field
    bool hasZz;            ///< zz is a designer field
    float threshold;       ///< spawns once the countdown is at or below this, seconds
    int32_t indexBound;    ///< the template index is drawn in [0, indexBound)
    bool band;             ///< spawns at a random world x in [-maxpos, +maxpos]
    float scale[3];        ///< local scale of the copy
    bool setsRotation;     ///< the copy's local rotation is set (cars and gems)
    float rotationDegrees; ///< to this angle about z
};

// clang-format off
//                                            list        num          maxpos?  default sec?   zz?    threshold bound band   local scale of the copy            rotation?  degrees
inline constexpr SpawnerKind kCarspawner      {"carsenemy", "carNum",    true,    2.2f,   true,  false, 0,        4,    false, {17, 19, 0},                       true,      90};
inline constexpr SpawnerKind kCarspawnerbest  {"carsenemy", "carNum",    true,    2.2f,   true,  true,  3,        4,    false, {21, 25, 0},                       true,      90};
inline constexpr SpawnerKind kCarspawnerenemy {"carsenemy", "carNum",    true,    2.2f,   true,  false, 3,        2,    false, {21, 25, 0},                       true,      90};
inline constexpr SpawnerKind kCarspawnergems  {"carsenemy", "carNum",    true,    0,      true,  true,  3,        4,    true,  {106.6667f, 106.6667f, 0},         true,      0};
inline constexpr SpawnerKind kStreetinstantiat{"street",    "streetNum", true,    2.2f,   true,  true,  0,        4,    false, {1, 1, 1},                         false,     0};
inline constexpr SpawnerKind kFireinstat      {"fire",      "carNum",    true,    2.2f,   true,  false, 0,        1,    true,  {66.66666f, 66.66666f, 66.66666f}, false,     0};
inline constexpr SpawnerKind kFireside        {"fire",      "carNum",    false,   0,      false, false, 0,        4,    false, {1, 1, 1},                         false,     0};
// clang-format on

/// Counts down `delayTimer` and, once the countdown is at or below the threshold, spawns a copy
/// of a template drawn from its list as its own child, then starts the countdown again.
/// A disabled spawner gets no tick, so its countdown stands still.
template <const SpawnerKind& K> class Spawner : public Behaviour {
  public:
    std::vector<SceneObject> templates; ///< carsenemy / street / fire
    int32_t carNum = 0;                 ///< carNum / streetNum: index of the latest spawn
    float maxpos = K.maxposDefault;
    float sec = 0;
    int32_t zz = 0;
    bool ls = false;
    float delayTimer = 0;

    static void describe(TypeBuilder<Spawner>& t) {
        t.about(aboutText());
        t.field(K.listName, &Spawner::templates, "the templates spawned, drawn at random")
            .field(K.numName, &Spawner::carNum, "index of the template of the latest spawn");
        if (K.hasMaxpos)
            t.field("maxpos", &Spawner::maxpos,
                    K.band ? "half-width of the spawn band around world x 0"
                           : "not used by this spawner",
                    "world units");
        if (K.hasSec) t.field("sec", &Spawner::sec, "not used by any rule");
        if (K.hasZz) t.field("zz", &Spawner::zz, "not used by any rule");
        t.field("ls", &Spawner::ls, "not used by any rule")
            .field("delayTimer", &Spawner::delayTimer, "length of the countdown between two spawns",
                   "seconds");
        t.atLeast(K.listName, static_cast<size_t>(K.indexBound));
    }
    void begin() override { countdown = delayTimer; }
    static std::string aboutText();
    void tick() override;
    float remaining() const { return countdown; }

  private:
    vec3 spawnPosition();
    void spawnCopy(SceneObject source, vec3 position);
    bool templateMissing();

    float countdown = 0;
    bool shortListReported = false;
};

using carspawner = Spawner<kCarspawner>;
using carspawnerbest = Spawner<kCarspawnerbest>;
using carspawnerenemy = Spawner<kCarspawnerenemy>;
using carspawnergems = Spawner<kCarspawnergems>;
using streetinstantiat = Spawner<kStreetinstantiat>;
using fireinstat = Spawner<kFireinstat>;
using fireside = Spawner<kFireside>;

extern template class Spawner<kCarspawner>;
extern template class Spawner<kCarspawnerbest>;
extern template class Spawner<kCarspawnerenemy>;
extern template class Spawner<kCarspawnergems>;
extern template class Spawner<kStreetinstantiat>;
extern template class Spawner<kFireinstat>;
extern template class Spawner<kFireside>;

} // namespace lr
