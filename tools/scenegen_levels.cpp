#include "tools/scenegen.h"

namespace lr::gen {
void writeLevelScenes(const std::filesystem::path& dir, const std::filesystem::path& table) {
    (void)dir;
    (void)table;
}
} // namespace lr::gen
