#include <fstream>
#include <iostream>

#include "tools/scenegen.h"

namespace lr::gen {
void writeScene(const std::filesystem::path& dir, const nlohmann::json& scene) {
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / (scene["name"].get<std::string>() + ".json"), std::ios::binary);
    out << scene.dump(1) << "\n";
}
} // namespace lr::gen

int main(int argc, char** argv) {
    std::filesystem::path src = LANERUSH_SOURCE_DIR;
    std::filesystem::path dir = argc > 1 ? std::filesystem::path(argv[1]) : src / "scenes";
    try {
        lr::gen::writeMenuScenes(dir);
        lr::gen::writeLevelScenes(dir, src / "tools" / "level_table.json");
    } catch (const std::exception& e) {
        std::cerr << "scenegen: " << e.what() << "\n";
        return 1;
    }
    std::cout << "scenes written to " << dir << "\n";
    return 0;
}
