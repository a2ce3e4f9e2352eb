/*
 * Adds the refill behaviours to the registry under their string names, and separately the shared
 * states through which they exchange flags and the remaining wait.
 */
#include "refill/register.h"

#include "host/registry.h"
#include "refill/refill_gates.h"
#include "refill/refill_state.h"
#include "refill/timer15.h"

namespace lr {
void registerRefillBehaviours(Registry& registry) {
    registry.add<Timer15>("Timer15");
    registry.add<awards>("awards");
    // Level 9 is added as behaviour "refillsd9", taking that string from the state type registered
    // beside it.
    forEachGate([&]<int Level>() {
        registry.add<refillsd<Level>>(refillsdState<Level>::stateName);
        registry.addState<refillsdState<Level>>();
    });
    registry.add<openclosesd>("openclosesd");
    registry.add<shopping>("shopping");
    registry.add<refill_gift>("refill_gift");
    registry.add<refill_gift2>("refill_gift2");
    registry.add<reseter>("reseter");
    registry.addState<Timer15State>();
    registry.addState<openclosesdState>();
    registry.addState<reseterState>();
}
} // namespace lr
