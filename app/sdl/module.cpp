// The entry point of lanerush_sdl.so: the executable finds this function by name once it has
// loaded the module. The game code the module calls into is the executable's own.
#include "app/frontends.h"

extern "C" __attribute__((visibility("default"))) const lr::Frontends* lanerush_sdl_frontends() {
    return &lr::sdlFrontends();
}
