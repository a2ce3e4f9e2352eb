// The SDL frontends linked into the program itself (the tests and the benchmarks), where the
// executable loads them from its module instead (app/frontends_loader.cpp).
#include "app/frontends.h"

namespace lr {

const Frontends* frontends(std::string*) { return &sdlFrontends(); }

} // namespace lr
