#pragma once
// Running the `lanerush` executable as a user does, for the command-line tests.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lr::test {

struct CommandResult {
    int status;
    std::string out; // stdout and stderr together
};

/// Runs a shell command line with stderr folded into stdout; the status is the exit status,
/// or 128 + the signal that ended it.
inline CommandResult runCommand(const std::string& command) {
    CommandResult r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// Whether `out` holds a problem placed in `file` as editors read it: `FILE:LINE:COLUMN: KIND:
/// WHAT...` with `kind` "error" or "warning" and WHAT beginning with `what`.
inline bool hasPlacedProblem(const std::string& out, const std::string& file,
                             const std::string& kind, const std::string& what) {
    auto digits = [&out](size_t& i) {
        const size_t from = i;
        while (i < out.size() && out[i] >= '0' && out[i] <= '9')
            ++i;
        return i > from;
    };
    for (size_t at = out.find(file + ":"); at != std::string::npos;
         at = out.find(file + ":", at + 1)) {
        size_t i = at + file.size() + 1;
        if (!digits(i) || i >= out.size() || out[i++] != ':' || !digits(i)) continue;
        if (out.compare(i, 2 + kind.size() + 2 + what.size(), ": " + kind + ": " + what) == 0)
            return true;
    }
    return false;
}

} // namespace lr::test
