#pragma once
// Where the game's own files are: the scenes, art and sounds (a data folder holds the three),
// and the window, drawing and sound module. An installed game reads them from its installed
// folders, a game run from its build tree from that tree; the current folder is never searched,
// so a stray scenes/ folder where a player starts the game cannot replace its levels.
#include <filesystem>
#include <string>
#include <vector>

namespace lr {

/// What the lookups depend on: where the running program is, what its build compiled in, and
/// the environment. `current()` reads them; tests build their own.
struct DataPlaces {
    std::filesystem::path exeDir;        ///< folder of the running executable
    std::filesystem::path buildDir;      ///< the build tree the executable was built in
    std::filesystem::path sourceDir;     ///< the source tree of that build (its data folder)
    std::filesystem::path dataFromBin;   ///< installed data folder, relative to the bin folder
    std::filesystem::path installedData; ///< installed data folder under the prefix compiled in
    std::filesystem::path moduleFromBin; ///< installed module folder, relative to the bin folder
    std::filesystem::path installedModuleDir; ///< installed module folder under the prefix
    std::string xdgDataDirs;                  ///< $XDG_DATA_DIRS ("" when unset)
    std::string scenesEnv;                    ///< $LANERUSH_SCENES ("" when unset)

    /// The running program's places and environment.
    static DataPlaces current();
    /// True when the executable lies in the build tree it was built in.
    bool fromBuildTree() const;
};

/// Data folders (each with scenes/, art/, sounds/) in the order searched: the source tree when
/// run from the build tree; else the installed folder beside the executable, the one under the
/// prefix compiled in, then `lanerush/` in each absolute folder of XDG_DATA_DIRS (default
/// /usr/local/share:/usr/share). Only folders that exist, each once.
std::vector<std::filesystem::path> dataRoots(const DataPlaces& places);

/// Scene folders searched by name: `extra` (`--scenes`) first, then $LANERUSH_SCENES, then the
/// scenes/ of each data folder. Only folders that exist, each once.
std::vector<std::filesystem::path> sceneSearchPath(const DataPlaces& places,
                                                   const std::vector<std::filesystem::path>& extra);

/// Where the module is looked for, in order: beside the executable when run from the build
/// tree; else in the installed module folder beside the executable, then under the prefix.
std::vector<std::filesystem::path> moduleCandidates(const DataPlaces& places,
                                                    const std::string& fileName);

} // namespace lr
