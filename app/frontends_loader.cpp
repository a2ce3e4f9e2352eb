// The executable's way to the SDL frontends: lanerush_sdl.so, loaded on first use from its
// installed folder, or from beside the executable in the build tree (never from the current
// folder or a search path, which whoever starts the program could point elsewhere).
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/data_places.h"
#include "app/frontends.h"

namespace lr {

namespace {

struct Loaded {
    const Frontends* frontends = nullptr;
    std::string error;
};

Loaded load() {
    const std::string what = "the window, drawing and sound module cannot be loaded: ";
    const DataPlaces places = DataPlaces::current();
    if (places.exeDir.empty())
        return {nullptr, what + "the folder of the executable is unknown (/proc/self/exe: " +
                             std::strerror(errno) + ")"};
    const auto candidates = moduleCandidates(places, kFrontendModule);
    std::filesystem::path module = candidates.front();
    std::error_code ec;
    for (auto& c : candidates)
        if (std::filesystem::exists(c, ec)) {
            module = c;
            break;
        }
    // An absolute path: the loader looks nowhere else for the module itself.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return {nullptr, what + (why ? why : module.string())};
    }
    using Entry = const Frontends* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kFrontendEntry));
    const Frontends* frontends = entry ? entry() : nullptr;
    if (!frontends) {
        ::dlclose(handle);
        return {nullptr, what + module.string() + " has no " + kFrontendEntry};
    }
    // The module stays loaded until the program ends.
    return {frontends, {}};
}

} // namespace

const Frontends* frontends(std::string* error) {
    static const Loaded loaded = load();
    if (!loaded.frontends && error) *error = loaded.error;
    return loaded.frontends;
}

} // namespace lr
