#pragma once
// Where the player's own files are kept: the data folder of the store and the key file, from
// the settings (LANERUSH_DATA_DIR, LANERUSH_PREFS_KEY) and the XDG folders.
#include <filesystem>

#include "host/store/options.h"

namespace lr {

/// Default data folder: $LANERUSH_DATA_DIR, else $XDG_DATA_HOME/lanerush, else
/// ~/.local/share/lanerush.
std::filesystem::path defaultDataDir();
/// Default key file: $XDG_CONFIG_HOME/lanerush/prefs.key, else ~/.config/lanerush/prefs.key.
std::filesystem::path defaultKeyFile();
/// Options from the environment (LANERUSH_DATA_DIR, LANERUSH_PREFS_KEY) and the defaults above;
/// a non-empty dataDir argument overrides the data folder.
PrefsOptions prefsOptionsFromEnvironment(const std::filesystem::path& dataDir = {});

} // namespace lr
