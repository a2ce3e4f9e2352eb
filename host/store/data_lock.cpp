#include "host/store/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace lr {

DataLock::DataLock(const std::filesystem::path& folder) : file_(folder / "prefs.lock") {
    // No link is followed and nothing but a regular file is locked: a name planted by
    // someone else cannot make the game write into another file.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            state_ = State::Busy;
            char buf[24] = {};
            ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
            if (n > 0) holder_ = static_cast<pid_t>(std::strtol(buf, nullptr, 10));
        } else {
            error_ = errno;
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
    // Who holds it, for the message of a second game; the lock itself does not depend on it.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] ssize_t n = ::pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

DataLock::~DataLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace lr
