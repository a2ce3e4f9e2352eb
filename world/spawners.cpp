/*
 * Runs the rule shared by the timed spawners, with the kind K supplying the threshold, index
 * range, placement and look of the copy. Each tick lowers the countdown; once it reaches the
 * threshold, a template index is drawn and checked against the list, and the chosen template is
 * copied as a child. begin has to load the countdown first, or the first tick would already spawn.
 */
#include "world/spawners.h"

#include <string>

#include "host/format.h"
#include "host/game.h"

namespace lr {

template <const SpawnerKind& K> std::string Spawner<K>::aboutText() {
    std::string about = "A timed spawner: it counts `delayTimer` down and, ";
    about += K.threshold > 0
                 ? "once " + formatFloat(K.threshold) + " s are left (so every `delayTimer` - " +
                       formatFloat(K.threshold) + " seconds),"
                 : "once it runs out,";
    about += " it copies a template drawn from `" + std::string(K.listName) + "`";
    about += K.indexBound == 1 ? " (always the first)"
                               : " (index drawn in [0, " + formatInt(K.indexBound) +
                                     "): the list needs " + formatInt(K.indexBound) + " entries)";
    about += K.band ? " at a random world x in [-maxpos, maxpos]" : " at its own position";
    about += " as its own child, scaled to (" + formatFloat(K.scale[0]) + ", " +
             formatFloat(K.scale[1]) + ", " + formatFloat(K.scale[2]) + ")";
    if (K.setsRotation)
        about += " and turned " + formatFloat(K.rotationDegrees) + " degrees about z";
    return about + ".";
}

template <const SpawnerKind& K> void Spawner<K>::tick() {
    countdown -= deltaTime();
    // With delayTimer 5 and threshold 3, a spawn comes about every 2 s; a delayTimer at or below
    // the threshold spawns on every tick.
    if (countdown > K.threshold) return;
    carNum = random().range(0, K.indexBound);
    // A list shorter than the index range skips this spawn; the countdown still starts again,
    // so the spawner keeps its rhythm and tries the next draw on time.
    if (!templateMissing()) spawnCopy(templates[static_cast<size_t>(carNum)], spawnPosition());
    // Set afresh, not added to, so overshoot is dropped and a long frame gives one spawn, not
    // several.
    countdown = delayTimer;
}

template <const SpawnerKind& K> vec3 Spawner<K>::spawnPosition() {
    vec3 p = object().position();
    // The band's x is a world coordinate, not an offset from the spawner.
    if (K.band) p.x = random().range(-maxpos, maxpos);
    return p;
}

template <const SpawnerKind& K> void Spawner<K>::spawnCopy(SceneObject source, vec3 position) {
    SceneObject c = spawn(source, position, object().rotation());
    // Parent first: the local scale and angle set below are then relative to the spawner.
    c.setParent(object(), true);
    c.setLocalScale({K.scale[0], K.scale[1], K.scale[2]});
    if (K.setsRotation) c.setLocalRotation(rotationZ(K.rotationDegrees));
}

template <const SpawnerKind& K> bool Spawner<K>::templateMissing() {
    // With 2 templates and a bound of 4, draws 0 and 1 spawn while 2 and 3 are skipped.
    if (static_cast<size_t>(carNum) < templates.size()) return false;
    if (!shortListReported) {
        shortListReported = true;
        log(type().name + " on " + object().path() + ": " + K.listName + " holds " +
            formatInt(static_cast<int64_t>(templates.size())) + " of the " +
            formatInt(K.indexBound) +
            " templates its draws need; spawns past the list are skipped");
    }
    return true;
}

// The member bodies are in this file, so a new kind needs its own line here to link.
template class Spawner<kCarspawner>;
template class Spawner<kCarspawnerbest>;
template class Spawner<kCarspawnerenemy>;
template class Spawner<kCarspawnergems>;
template class Spawner<kStreetinstantiat>;
template class Spawner<kFireinstat>;
template class Spawner<kFireside>;

} // namespace lr
