#pragma once
// Files the project commits but the code writes (docs/behaviours.md, the scene schema, the
// component reference): a test holds the committed copy to what the code writes now.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lr::test {

/// Fails, at the first line that differs, when committed `file` is not `now`; the message
/// names the `command` that writes it again.
inline void expectGenerated(const std::filesystem::path& file, const std::string& now,
                            const std::string& command) {
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file << " is missing";
    std::stringstream read;
    read << in.rdbuf();
    const std::string committed = read.str();
    if (committed == now) return;
    std::istringstream a(committed), b(now);
    std::string la, lb;
    int line = 0;
    while (true) {
        ++line;
        const bool ga = static_cast<bool>(std::getline(a, la));
        const bool gb = static_cast<bool>(std::getline(b, lb));
        if ((!ga && !gb) || la != lb || ga != gb) break;
    }
    FAIL() << file << " is out of date (first difference at line " << line
           << ":\n  committed: " << la << "\n  generated: " << lb
           << "\n). Regenerate it with: " << command;
}

} // namespace lr::test
