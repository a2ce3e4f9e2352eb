#pragma once
// Where the store's secret key comes from: the LANERUSH_PREFS_KEY setting, a key of the moment
// for a throwaway store, or the key file, which a first start makes (durably, and so that two
// first starts agree on one key).
#include <filesystem>
#include <string>
#include <string_view>

#include "host/store/options.h"
#include "host/store/secret_key.h"

namespace lr::store {

/// The key, and what became of the key file besides it.
struct StoreKey {
    SecretKey key;
    /// Why no key file could be made at a first start (a folder the game may not write): the
    /// key is then one of the moment, for a store that plays from memory.
    std::string unmade;
    /// A warning to log (a key file other users can read).
    std::string warning;
};

/// The key the options name. Throws std::runtime_error when a key is given but is none (a bad
/// setting, a key file that holds no key or is no file); the message never repeats the key.
StoreKey loadStoreKey(const PrefsOptions& options);

/// The key that 64 hex digits (either case) spell, into `out`; false for any other text.
bool parseKeyHex(std::string_view text, SecretKey& out);

} // namespace lr::store
