/*
 * Reads, creates and replaces files through POSIX calls and reports failures as a status, an errno
 * or a text. A replacement writes a temporary file beside the target, syncs and closes it, renames
 * it over the target and then syncs the folder; each step relies on the one before. makeFolders
 * shares fsyncFolder to fix each new folder in its parent. Errno is saved before any cleanup call,
 * which could overwrite it. Descriptors are closed where they were opened, except the one from
 * makeTempFile, which passes to the caller.
 */
#include "host/store/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace lr {

namespace fs = std::filesystem;

std::string errorText(int err) { return std::strerror(err); }

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

} // namespace

SmallFile readSmallRegularFile(const fs::path& path, size_t maxBytes) {
    SmallFile out;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        struct stat st {};
        // A file where one of the folders should be: there is nothing at the name either.
        if (err == ENOENT || err == ENOTDIR) {
            out.status = SmallFile::Status::Missing;
        } else if (err == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            // With O_NOFOLLOW, a symbolic link at the last name fails with ELOOP, but so does a
            // loop of links among the folders above. lstat tells them apart: the second case ends
            // up as Failed.
            out.status = SmallFile::Status::NotRegular;
            out.kind = kindOf(st.st_mode);
        } else {
            out.status = SmallFile::Status::Failed;
            out.error = err;
        }
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.status = SmallFile::Status::Failed;
        out.error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        out.status = SmallFile::Status::NotRegular;
        out.kind = kindOf(st.st_mode);
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        out.status = SmallFile::Status::TooLarge;
    } else {
        out.mode = st.st_mode & 07777;
        out.status = SmallFile::Status::Read;
        // Read to the limit and one byte past it: a file that grows meanwhile is still caught.
        out.bytes.resize(static_cast<size_t>(st.st_size) + 1);
        // The spare byte lets an unchanged file reach its end without a resize: 65 bytes get a
        // buffer of 66, the first read can return 65 and the next one 0.
        size_t got = 0;
        for (;;) {
            if (got == out.bytes.size()) {
                if (got > maxBytes) break;
                // Here got is at most maxBytes, so the buffer always grows and read is never asked
                // for zero bytes, which would look like the end of the file. With a limit of 4096,
                // a full buffer of 66 grows to 196, then 456, and at most to 4097.
                out.bytes.resize(std::min(maxBytes + 1, got * 2 + 64));
            }
            ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.status = SmallFile::Status::Failed;
                out.error = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        if (out.status == SmallFile::Status::Read && got > maxBytes)
            out.status = SmallFile::Status::TooLarge;
        // Cuts the spare room after a whole read, and drops partial data otherwise, so bytes is
        // empty unless the status is Read.
        out.bytes.resize(out.status == SmallFile::Status::Read ? got : 0);
    }
    ::close(fd);
    return out;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Of 100 bytes, a write that takes 60 leaves 40 to send from data + 60. After a false
        // return, errno still tells the cause and part of the data may be written.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int fsyncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    // An error from close counts only when fsync worked, so the first failure is the one reported.
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

std::string makeFolders(const fs::path& folder, bool durable, mode_t mode) {
    fs::path sofar;
    // For /a/b the path grows from "/" to "/a" to "/a/b", with parent one step behind; a relative
    // path starts with an empty parent.
    for (const auto& part : folder) {
        fs::path parent = sofar;
        sofar /= part;
        // The root always exists, and some systems (the browser's file system) refuse to
        // make it with ENOENT rather than EEXIST.
        if (sofar == sofar.root_path()) continue;
        if (::mkdir(sofar.c_str(), mode) != 0) {
            // EEXIST only says that the name is taken, perhaps by a file. In the middle of the
            // path that makes the next mkdir fail, and at its end the S_ISDIR check below catches
            // it.
            if (errno == EEXIST) continue;
            return "cannot create " + sofar.string() + ": " + errorText(errno);
        }
        // The new folder exists only once its parent's entry for it is on disk.
        if (!durable) continue;
        if (int err = fsyncFolder(parent.empty() ? fs::path(".") : parent); err != 0)
            return "cannot make the new folder " + sofar.string() +
                   " durable (fsync of its parent): " + errorText(err);
    }
    // stat follows links, so a symbolic link to a folder is accepted, unlike a link in
    // readSmallRegularFile.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return "cannot open " + folder.string() + ": " + errorText(errno);
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    return {};
}

void tempFilePattern(const fs::path& target, std::string& pattern) {
    pattern.assign(target.native());
    pattern.append(".tmp-XXXXXX");
}

TempFile makeTempFile(const fs::path& target) {
    TempFile out;
    std::string pattern;
    tempFilePattern(target, pattern);
    out.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out.fd < 0) {
        out.error = errno;
        // Only text for a message: no file of this name was made.
        out.path = target.string() + ".tmp-*";
        return out;
    }
    out.path = pattern;
    return out;
}

std::string replaceFileKept(const fs::path& target, const fs::path& folder, std::string_view bytes,
                            bool durable, std::string& tempName, bool& folderMissing) {
    folderMissing = false;
    // mkostemp fills in the X's of the pattern, written again over the kept name.
    tempFilePattern(target, tempName);
    int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        folderMissing = err == ENOENT || err == ENOTDIR;
        return "cannot create " + target.string() + ".tmp-*: " + errorText(err);
    }
    // The data must be on disk before the rename, or a power loss could leave the target's name on
    // a file without its content. fsync runs only after a complete write, so errno belongs to the
    // step that failed.
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && (!durable || ::fsync(fd) == 0);
    int err = ok ? 0 : errno;
    // close may report a write error that was held back, so it also stops the replacement.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempName.c_str());
        return "cannot write " + tempName + ": " + errorText(err);
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        err = errno;
        ::unlink(tempName.c_str());
        return "cannot replace " + target.string() + ": " + errorText(err);
    }
    // The rename is only durable once the folder is: until then the write is not done.
    if (!durable) return {};
    // On a failure here the target already has the new content; only its surviving a power loss is
    // in doubt.
    if (int e = fsyncFolder(folder); e != 0)
        return "cannot make " + target.string() + " durable (fsync of the folder): " + errorText(e);
    return {};
}

void removeTempFiles(const fs::path& target) {
    const std::string name = target.filename().string() + ".tmp";
    std::error_code ec;
    // A folder that cannot be listed sets ec and ends the loop quietly: this cleanup reports
    // nothing.
    for (auto it = fs::directory_iterator(target.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // The dash keeps other names out: for a target "a", both "a.tmp" and "a.tmp-x1" go, but
        // "a.tmpl" stays. A file still being written would go too.
        if (entry == name || entry.starts_with(name + "-")) ::unlink(it->path().c_str());
    }
}

} // namespace lr
