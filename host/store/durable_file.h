#pragma once
// Files of the store that must survive a crash or a power loss, and must not be fooled by what
// sits at their names: reads that refuse anything but a small regular file (no link followed,
// no pipe waited on, no endless device read), folders whose creation is made durable, and
// whole-file replacement through a temporary file of this process alone.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lr {

/// What reading a file found.
struct SmallFile {
    enum class Status {
        Read,       ///< `bytes` holds the whole file
        Missing,    ///< nothing at the name
        NotRegular, ///< a link, a pipe, a folder, a device or a socket: `kind` says which
        TooLarge,   ///< a regular file of more than the limit
        Failed,     ///< it could not be opened or read: `error` is the errno
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string kind; ///< "a symbolic link", "a named pipe", "a folder", …
    int error = 0;
    mode_t mode = 0; ///< the permission bits of a file that was read
};

/// Reads `path` whole when it is a regular file of at most `maxBytes`. Opens it with
/// O_NOFOLLOW | O_NONBLOCK and checks it with fstat before reading, so a link, a FIFO, a device
/// or a huge sparse file is reported without being followed, waited on or read.
SmallFile readSmallRegularFile(const std::filesystem::path& path, size_t maxBytes);

/// The errno text of `err`.
std::string errorText(int err);

/// Writes all of `data`, retrying short writes and interruptions.
bool writeAll(int fd, const char* data, size_t size);

/// Makes the entries of `folder` durable. Returns 0, or the errno of the step that failed.
int fsyncFolder(const std::filesystem::path& folder);

/// Creates `folder` and its missing parents with `mode`. With `durable`, each folder it makes
/// is fsynced into its parent before the next one is made, so that a first start survives a
/// power loss. Returns an error text, empty on success (also when the folders already exist).
std::string makeFolders(const std::filesystem::path& folder, bool durable, mode_t mode = 0700);

/// Writes over `pattern` (which keeps its buffer) the name mkstemp makes a temporary file
/// beside `target` from: `<target>.tmp-XXXXXX`.
void tempFilePattern(const std::filesystem::path& target, std::string& pattern);

/// A temporary file beside `target`, named `<target>.tmp-XXXXXX` by mkstemp (mode 0600), so
/// two processes never share one. `fd` is -1 and `error` set when none could be made.
struct TempFile {
    std::filesystem::path path;
    int fd = -1;
    int error = 0;
};
TempFile makeTempFile(const std::filesystem::path& target);

/// Replaces `target` with `bytes`: a temporary file of this process, (fsync), rename over the
/// target, (fsync of the folder); the fsyncs only with `durable`. A crash leaves the old or
/// the new file, never a mix. Returns an error text, empty on success.
/// It is made for a writer that replaces one target again and again: `folder` is the
/// target's folder, and the temporary file's name is made in `tempName`, which the writer
/// keeps, so a write that works makes no heap allocation once the name has been made. When
/// the temporary file cannot be made because the folder (or one above it) is missing or is
/// not a folder, nothing is written and `folderMissing` is set: the writer can make the folder
/// and try again.
std::string replaceFileKept(const std::filesystem::path& target,
                            const std::filesystem::path& folder, std::string_view bytes,
                            bool durable, std::string& tempName, bool& folderMissing);

/// Removes the temporary files a write to `target` may have left behind (`<target>.tmp` and
/// `<target>.tmp-*`): only the owner of the folder may call it.
void removeTempFiles(const std::filesystem::path& target);

} // namespace lr
