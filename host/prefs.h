#pragma once
// The two preference stores as the game's rules use them, over the one store of a game
// (host/store/store.h): plain entries, and protected entries with their plain fallback.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/store/store.h"

namespace lr {

/// The plain store as the game's rules use it.
class PlainPrefs {
  public:
    explicit PlainPrefs(PrefsStore& store) : store_(&store) {}
    void setInt(std::string_view key, int32_t value) { store_->setPlainInt(key, value); }
    /// 0 when absent.
    int32_t getInt(std::string_view key) const { return store_->plainInt(key).value_or(0); }
    void setString(std::string_view key, std::string_view value) {
        store_->setPlainString(key, value);
    }
    /// Erases every key of both stores.
    void deleteAll() { store_->deleteAll(); }

  private:
    PrefsStore* store_;
};

/// The tamper-resistant store as the game's rules use it, with the plain fallback:
/// a read of a key without a protected entry returns a plain entry of the same type (see
/// PrefsStore::secureIntOrPlain for when it does not).
class SecurePrefs {
  public:
    explicit SecurePrefs(PrefsStore& store) : store_(&store) {}
    void setInt(std::string_view key, int32_t value) { store_->setSecureInt(key, value); }
    int32_t getInt(std::string_view key) const { return store_->secureIntOrPlain(key).value_or(0); }
    void setString(std::string_view key, std::string_view value) {
        store_->setSecureString(key, value);
    }
    std::string getString(std::string_view key) const {
        return store_->secureStringOrPlain(key).value_or(std::string());
    }
    void setFloat(std::string_view key, float value) { store_->setSecureFloat(key, value); }

  private:
    PrefsStore* store_;
};

} // namespace lr
