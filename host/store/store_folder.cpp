#include "host/store/store_folder.h"

#include "host/store/data_lock.h"
#include "host/store/store_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace lr::store {

namespace {

namespace fs = std::filesystem;

std::string timestampForName() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

} // namespace

StoreFolder::StoreFolder(fs::path folder, bool throwaway)
    : folder_(std::move(folder)), file_(folder_ / kStoreFileName), throwaway_(throwaway) {
    // The temporary file's name is made once, not at every save.
    tempFilePattern(file_, tempName_);
}

StoreFolder::~StoreFolder() = default;

StoreFolder::Opening StoreFolder::open() {
    Opening out;
    if (std::string why = makeFolders(folder_, !throwaway_); !why.empty()) {
        out.access = Access::Waiting;
        out.problem = "prefs: the data folder: " + why;
    } else if (::access(folder_.c_str(), W_OK) != 0) {
        out.access = Access::Waiting;
        out.problem = "prefs: the data folder " + folder_.string() + " cannot be written (" +
                      errorText(errno) + ")";
    } else if (!throwaway_ &&
               (lock_ = std::make_unique<DataLock>(folder_))->state() != DataLock::State::Held) {
        // One game per data folder. A throwaway folder is this game's alone.
        out.access = Access::Refused;
        out.problem = lockProblem();
        return out;
    } else {
        if (struct stat st{};
            ::stat(folder_.c_str(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            out.warning = "prefs: warning: the data folder " + folder_.string() +
                          " can be written by other users, who could change or replace the prefs";
        // A temporary file left by an interrupted write is never the store; the store file
        // beside it is the last complete one.
        removeTempFiles(file_);
        return out;
    }
    // The folder becomes this game's at the first write that works.
    needLock_ = !throwaway_;
    return out;
}

SmallFile StoreFolder::read() const { return readSmallRegularFile(file_, kMaxStoreFileBytes); }

StoreFolder::MovedAside StoreFolder::moveAside(const std::string& reason) {
    MovedAside out;
    std::string stamp = timestampForName();
    fs::path aside;
    for (int n = 1;; ++n) {
        aside = file_;
        aside += ".broken-" + stamp + (n == 1 ? "" : "-" + std::to_string(n));
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(aside, ec)) || n > 1000) break;
    }
    int moved = ::rename(file_.c_str(), aside.c_str());
    int moveErr = errno;
    if (moved == 0) {
        out.moved = true;
        if (int err = throwaway_ ? 0 : fsyncFolder(folder_); err != 0)
            out.lines.push_back("prefs: cannot make the move of " + file_.string() +
                                " durable (fsync of the folder: " + errorText(err) + ")");
        out.lines.push_back("prefs: " + file_.string() + " could not be read (" + reason +
                            "); it was kept as " + aside.string() + " and the prefs start empty");
    } else {
        out.lines.push_back("prefs: " + file_.string() + " could not be read (" + reason +
                            ") nor moved aside (" + errorText(moveErr) +
                            "); the prefs start empty and stay in memory only");
    }
    return out;
}

std::string StoreFolder::write(std::string_view bytes) {
    const bool durable = !throwaway_;
    if (needLock_) {
        // The folder was not writable at the start: it becomes this game's only now.
        if (std::string why = makeFolders(folder_, durable); !why.empty()) return why;
        lock_ = std::make_unique<DataLock>(folder_);
        if (lock_->state() != DataLock::State::Held) return lockProblem().substr(7);
        needLock_ = false;
    }
    // The folder is made again only when it has gone: a save walks no path.
    bool folderMissing = false;
    std::string error = replaceFileKept(file_, folder_, bytes, durable, tempName_, folderMissing);
    if (!folderMissing) return error;
    if (std::string why = makeFolders(folder_, durable); !why.empty()) return why;
    return replaceFileKept(file_, folder_, bytes, durable, tempName_, folderMissing);
}

std::string StoreFolder::lockProblem() const {
    if (lock_->state() == DataLock::State::Busy)
        return "prefs: another game" +
               (lock_->holder() > 0 ? " (process " + std::to_string(lock_->holder()) + ")"
                                    : std::string()) +
               " is using the data folder " + folder_.string();
    return "prefs: cannot lock the data folder with " + lock_->file().string() + " (" +
           errorText(lock_->error()) + ")";
}

} // namespace lr::store
