/*
 * Turns one DataPlaces value into ordered lists of paths for data, scenes and the module.
 * current() fills that value from /proc/self/exe, macros set by the build and the environment.
 * fromBuildTree() picks the branch for data and module. Folder lists grow through addFolder, which
 * checks the disk, while moduleCandidates leaves it to its caller to see which file exists.
 */
#include "app/data_places.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace lr {

namespace fs = std::filesystem;

namespace {

std::string envText(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

fs::path exeFolder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return fs::path(std::string(buf, static_cast<size_t>(n))).parent_path();
}

// Links are resolved as far as the path exists and the rest is only tidied, so two spellings of
// one folder compare equal; on an error the tidying is by text alone.
fs::path sameSpelling(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

/// Adds the folder when it exists and is not there yet.
void addFolder(std::vector<fs::path>& out, const fs::path& p) {
    if (p.empty()) return;
    std::error_code ec;
    if (!fs::is_directory(p, ec)) return;
    fs::path c = sameSpelling(p);
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

} // namespace

DataPlaces DataPlaces::current() {
    DataPlaces p;
    p.exeDir = exeFolder();
    p.buildDir = LANERUSH_BUILD_DIR;
    p.sourceDir = LANERUSH_SOURCE_DIR;
    p.dataFromBin = LANERUSH_DATA_FROM_BIN;
    p.installedData = LANERUSH_INSTALLED_DATA;
    p.moduleFromBin = LANERUSH_MODULE_FROM_BIN;
    p.installedModuleDir = LANERUSH_INSTALLED_MODULE_DIR;
    p.xdgDataDirs = envText("XDG_DATA_DIRS");
    p.scenesEnv = envText("LANERUSH_SCENES");
    return p;
}

bool DataPlaces::fromBuildTree() const {
    return !exeDir.empty() && !buildDir.empty() && sameSpelling(exeDir) == sameSpelling(buildDir);
}

std::vector<fs::path> dataRoots(const DataPlaces& places) {
    std::vector<fs::path> out;
    if (places.fromBuildTree()) {
        addFolder(out, places.sourceDir);
        return out;
    }
    // With an empty exeDir the joined path would be relative and so resolve against the current
    // folder.
    if (!places.exeDir.empty()) addFolder(out, places.exeDir / places.dataFromBin);
    addFolder(out, places.installedData);
    // Relative entries are ignored, as the XDG base directories say: they would name folders
    // under wherever the game happens to be started.
    std::string_view dirs = places.xdgDataDirs.empty()
                                ? std::string_view("/usr/local/share:/usr/share")
                                : std::string_view(places.xdgDataDirs);
    while (!dirs.empty()) {
        // "/a::/b" gives "/a", "" and "/b": the empty entry is not absolute and is skipped. The
        // last entry has no colon after it, so `dirs` becomes empty and the loop ends.
        size_t colon = dirs.find(':');
        fs::path dir(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.is_absolute()) addFolder(out, dir / "lanerush");
    }
    return out;
}

std::vector<fs::path> sceneSearchPath(const DataPlaces& places,
                                      const std::vector<fs::path>& extra) {
    std::vector<fs::path> out;
    for (auto& d : extra)
        addFolder(out, d);
    if (!places.scenesEnv.empty()) addFolder(out, places.scenesEnv);
    for (auto& root : dataRoots(places))
        addFolder(out, root / "scenes");
    return out;
}

std::vector<fs::path> moduleCandidates(const DataPlaces& places, const std::string& fileName) {
    // Neither way out returns an empty list, so a caller may take front() unchecked.
    if (places.fromBuildTree()) return {places.exeDir / fileName};
    std::vector<fs::path> out;
    if (!places.exeDir.empty())
        out.push_back((places.exeDir / places.moduleFromBin / fileName).lexically_normal());
    fs::path prefixed = (places.installedModuleDir / fileName).lexically_normal();
    // Both paths were normalised as text, so a ".." in the one built from the bin folder does not
    // hide that they are equal.
    if (std::find(out.begin(), out.end(), prefixed) == out.end()) out.push_back(prefixed);
    return out;
}

} // namespace lr
