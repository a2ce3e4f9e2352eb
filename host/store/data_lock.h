#pragma once
// One game per data folder: an advisory lock (flock) on `prefs.lock` in the folder, held for as
// long as the game runs. The holder writes its process id into the file, so a second game can
// say which one holds it. The lock goes with the process, however it ends.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace lr {

class DataLock {
  public:
    enum class State {
        Held,   ///< this process holds the folder
        Busy,   ///< another process does: `holder()` is its id when it wrote one
        Failed, ///< no lock file could be made or locked: `error()` is the errno
    };
    /// Tries once, without waiting.
    explicit DataLock(const std::filesystem::path& folder);
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    State state() const { return state_; }
    pid_t holder() const { return holder_; }
    int error() const { return error_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    int fd_ = -1;
    State state_ = State::Failed;
    pid_t holder_ = 0;
    int error_ = 0;
};

} // namespace lr
