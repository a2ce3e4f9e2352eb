#include "world/waves.h"

#include "host/game.h"

namespace lr {

bool WaveEmitter::rollDie() {
    zz = random().range(0, p);
    return zz == 3;
}

SceneObject WaveEmitter::spawnChild() {
    SceneObject c = spawn(z, object().position(), object().rotation());
    c.setParent(object(), true);
    return c;
}

void instantiatbullet::tick() {
    if (rollDie()) start(bulletWave());
}

Sequence instantiatbullet::bulletWave() {
    co_await wait(l);
    SceneObject c = spawnChild();
    c.setLocalPosition({0.5f, 0.5f, 0});
    c.setLocalScale({0.22f, 0.76f, 0});
    c.setLocalRotation(rotationZ(0));
}

void instantiatstar::tick() {
    bool three = rollDie();
    starHeight = random().range(0, zy);
    if (three) start(starWave());
}

Sequence instantiatstar::starWave() {
    co_await wait(l);
    SceneObject c = spawnChild();
    // The height drawn on the latest frame, not the one of the frame that started the wave.
    c.setLocalPosition({0, static_cast<float>(starHeight), 0});
    c.setLocalRotation(rotationZ(0));
}

} // namespace lr
