#include "tools/scenegen.h"

namespace lr::gen {
void writeMenuScenes(const std::filesystem::path& dir) { (void)dir; }
} // namespace lr::gen
