#pragma once
// Small helpers shared by the store's tests: a private folder per test and whole-file reads.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lr::test {

namespace fs = std::filesystem;

/// A fresh folder under $TMPDIR, removed with everything in it at the end of the test.
class StoreFolder {
  public:
    StoreFolder() {
        std::string pattern = (fs::temp_directory_path() / "lanerush-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~StoreFolder() {
        std::error_code ec;
        // Folders a test made read-only are opened again so that they can be removed.
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

inline std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

inline void writeWhole(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

/// Collects a store's log lines.
struct StoreLog {
    std::vector<std::string> lines;
    auto fn() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
    bool has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string text() const {
        std::string out;
        for (const auto& l : lines)
            out += l + "\n";
        return out;
    }
};

} // namespace lr::test
