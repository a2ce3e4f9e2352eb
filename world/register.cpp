/*
 * Ties the world's behaviour classes to the text names they are registered under, and adds the
 * state that objects of the wave and road classes share. registerWorldBehaviours passes one
 * registry through four file-local helpers, split by kind of behaviour.
 */
#include "world/register.h"

#include "host/registry.h"
#include "world/contact_rules.h"
#include "world/movers.h"
#include "world/spawners.h"
#include "world/waves.h"
#include "world/world_state.h"

namespace lr {

namespace {
void registerSpawners(Registry& r) {
    r.add<carspawner>("carspawner");
    r.add<carspawnerbest>("carspawnerbest");
    r.add<carspawnerenemy>("carspawnerenemy");
    r.add<carspawnergems>("carspawnergems");
    r.add<streetinstantiat>("streetinstantiat");
    r.add<fireinstat>("fireinstat");
    r.add<fireside>("fireside");
}

void registerWaves(Registry& r) {
    r.add<instantiatbullet>("instantiatbullet");
    r.add<instantiatstar>("instantiatstar");
    r.addState<instantiatbulletState>();
    r.addState<instantiatstarState>();
}

void registerMovers(Registry& r) {
    r.add<Mover>("Mover");
    r.add<Moveritems>("Moveritems");
    r.add<Moveritems2>("Moveritems2");
    r.add<Moveritemsenemy>("Moveritemsenemy");
    r.add<Moverplanets>("Moverplanets");
    // movingenemy and movingfish are one patrol template with different tag types, which makes
    // them separate classes that can each take a name.
    r.add<movingenemy>("movingenemy");
    r.add<movingfish>("movingfish");
    // One step for all Moveritems2 objects: each lowers it on every moving frame, so it lives
    // outside them.
    r.addState<Moveritems2State>();
}

void registerContactRules(Registry& r) {
    r.add<emtiaz>("emtiaz");
    r.add<enemy>("enemy");
    r.add<destroy3>("destroy3");
    r.add<destroyinrail>("destroyinrail");
    r.add<destroyinrail2>("destroyinrail2");
    r.add<destr>("destr");
    r.add<rail>("rail");
    r.add<go>("go");
    r.add<leaderboard>("leaderboard");
    r.add<enemy7>("enemy7");
}
} // namespace

void registerWorldBehaviours(Registry& registry) {
    registerSpawners(registry);
    registerWaves(registry);
    registerMovers(registry);
    registerContactRules(registry);
}
} // namespace lr
