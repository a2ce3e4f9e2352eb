#pragma once
// The data folder of one store: made and checked when the store opens, held with the folder's
// lock, and the store file in it read, moved aside when it is broken, and replaced whole.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/store/durable_file.h"

namespace lr {
class DataLock;
}

namespace lr::store {

class StoreFolder {
  public:
    /// A throwaway folder goes with its game: it needs no lock and no fsync.
    StoreFolder(std::filesystem::path folder, bool throwaway);
    ~StoreFolder();
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    /// What the store may do with the folder.
    enum class Access {
        Writable, ///< made, writable and this game's
        Waiting,  ///< it cannot be made or written now; a later write may still work
        Refused,  ///< another game holds it, or it cannot be locked: never written
    };
    struct Opening {
        Access access = Access::Writable;
        std::string problem; ///< the log line, without its ending, when not Writable
        std::string warning; ///< a log line for a folder other users can write
    };
    /// Makes the folder, checks it and takes its lock; a writable folder loses the temporary
    /// files an interrupted write left in it.
    Opening open();

    /// The store file, read whole when it is a small regular file.
    SmallFile read() const;

    struct MovedAside {
        bool moved = false;
        std::vector<std::string> lines; ///< for the log, in order
    };
    /// Renames a store file that could not be read (because of `reason`) out of the way.
    MovedAside moveAside(const std::string& reason);

    /// Replaces the store file with `bytes` (durably, unless throwaway). A folder that was
    /// waiting is made and locked first. Returns an error text, empty on success.
    std::string write(std::string_view bytes);

    const std::filesystem::path& file() const { return file_; }

  private:
    /// Why `lock_` is not held, as a log line.
    std::string lockProblem() const;

    std::filesystem::path folder_;
    std::filesystem::path file_;
    bool throwaway_;
    bool needLock_ = false;          // the writer's: the lock is still to be taken
    std::string tempName_;           // the writer's: the temporary file's name, kept
    std::unique_ptr<DataLock> lock_; // the data folder is this game's while it is held
};

} // namespace lr::store
