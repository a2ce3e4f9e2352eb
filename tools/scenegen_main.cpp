/*
 * Command-line front end that writes the game's scenes from the level table, or checks a folder
 * against them. `main` parses the options into paths and two flags, then takes one of two routes,
 * both ending in `generate`: straight into the output folder, or through `check`, which generates
 * into a temporary folder and compares byte by byte. The exit code is the result a script sees: 0
 * for success or no differences, 1 for differences or a failed generation, 2 from `wrong`.
 */
#include <stdlib.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/progress_keys.h"
#include "tools/scenegen.h"

namespace lr::gen {
void writeScene(const std::filesystem::path& dir, const nlohmann::json& scene) {
    std::filesystem::create_directories(dir);
    // Binary mode keeps the line ends the same on every platform, which a byte comparison such as
    // `check` relies on.
    std::ofstream out(dir / (scene["name"].get<std::string>() + ".json"), std::ios::binary);
    out << scene.dump(1) << "\n";
}
} // namespace lr::gen

namespace {

namespace fs = std::filesystem;

const std::string kUsage =
    "usage: scenegen [--table FILE] [--out DIR | --check DIR]\n"
    "Writes the menu scenes, the build list and " +
    lr::keys::level(lr::keys::kFirstLevel) + " ... " + lr::keys::level(lr::keys::kLastLevel) +
    " from the level table.\n"
    "  --table FILE  the level table (default: tools/level_table.json of the source tree)\n"
    "  --out DIR     the folder to write (default: scenes.new in the current folder);\n"
    "                the game's own scenes/ is written only when named here\n"
    "  --check DIR   write nothing: exit 1 and name each file of DIR that differs from what\n"
    "                the table generates (a missing file counts as different)\n"
    "  --help        this text\n";

int wrong(const std::string& what) {
    std::cerr << "scenegen: " << what << " (see scenegen --help)\n";
    return 2;
}

// Returns the raw bytes; a file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void generate(const fs::path& dir, const fs::path& table) {
    lr::gen::writeMenuScenes(dir);
    lr::gen::writeLevelScenes(dir, table);
}

/// Generates into a private temporary folder and compares each file with `dir`.
int check(const fs::path& dir, const fs::path& table) {
    // `mkdtemp` overwrites the six X's in place, so the pattern must be a writable string and
    // `tmp` is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "scenegen-check-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return wrong("cannot make a temporary folder");
    fs::path tmp = pattern;
    int differing = 0, files = 0;
    try {
        generate(tmp, table);
        // The walk goes over the generated files, so a file that exists only in `dir` is neither
        // counted nor reported.
        for (const auto& e : fs::directory_iterator(tmp)) {
            ++files;
            fs::path committed = dir / e.path().filename();
            if (!fs::exists(committed)) {
                std::cout << committed.string() << ": missing\n";
                ++differing;
            } else if (readFile(committed) != readFile(e.path())) {
                std::cout << committed.string() << ": differs from what the table generates\n";
                ++differing;
            }
        }
    } catch (const std::exception& e) {
        // The `error_code` overload keeps a failed clean-up from throwing out of this handler and
        // hiding the first error.
        std::error_code ec;
        fs::remove_all(tmp, ec);
        std::cerr << "scenegen: " << e.what() << "\n";
        return 1;
    }
    std::error_code ec;
    fs::remove_all(tmp, ec);
    std::cout << files << " scenes compared, " << differing << " differ"
              << (differing ? " (regenerate with: scenegen --out " + dir.string() + ")" : "")
              << "\n";
    return differing ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    fs::path src = LANERUSH_SOURCE_DIR;
    fs::path table = src / "tools" / "level_table.json";
    fs::path out = "scenes.new";
    fs::path checkDir;
    bool checking = false, outGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--table" || a == "--out" || a == "--check") {
            // The next argument is taken as the value whatever it looks like: in `--table --out
            // x`, the table becomes "--out" and "x" is then rejected as unknown.
            const char* v = i + 1 < argc ? argv[++i] : nullptr;
            if (!v || !*v) return wrong(a + " needs a value");
            if (a == "--table") table = v;
            if (a == "--out") out = v, outGiven = true;
            if (a == "--check") checkDir = v, checking = true;
        } else {
            return wrong("unknown argument \"" + a + "\"");
        }
    }
    // Tested after the loop so that the order of the options does not matter; `outGiven` tells a
    // named folder from the default.
    if (checking && outGiven) return wrong("--out and --check cannot be used together");
    if (!fs::is_regular_file(table)) return wrong("no level table \"" + table.string() + "\"");
    if (checking) {
        if (!fs::is_directory(checkDir)) return wrong("no folder \"" + checkDir.string() + "\"");
        return check(checkDir, table);
    }
    try {
        generate(out, table);
    } catch (const std::exception& e) {
        std::cerr << "scenegen: " << e.what() << "\n";
        return 1;
    }
    std::cout << "scenes written to " << out.string() << "\n";
    return 0;
}
