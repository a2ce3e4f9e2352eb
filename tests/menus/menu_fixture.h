#pragma once
// Shared by the menu tests: a game whose scene is played from a folder of its own, so a scene
// load asked for by a button ("level2", "main_level") finds a small stand-in scene there and
// the test can read which scene is on screen afterwards.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/platform.h"
#include "test_support.h"

namespace lr::test {

class MenuFixture : public GameFixture {
  protected:
    static constexpr double kDt = 1.0 / 60.0;

    void TearDown() override {
        game_.reset();
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }

    /// Plays `scene` from a fresh folder that also holds an empty scene for each of `stubs`.
    void loadInFolder(const nlohmann::json& scene, const std::vector<std::string>& stubs) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string id = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : id)
            if (c == '/') c = '_';
        folder_ = std::filesystem::temp_directory_path() / ("lanerush-menus-" + id);
        std::filesystem::create_directories(folder_);
        write(scene.value("name", std::string("menu")), scene);
        for (const auto& name : stubs)
            write(name, {{"name", name}, {"objects", nlohmann::json::array()}});
        loadNamed((folder_ / (scene.value("name", std::string("menu")) + ".json")).string());
    }

    /// Presses a button object at the start of the next frame and runs that frame.
    void press(const std::string& path) {
        game().queueButtonPress(obj(path));
        run(1, kDt);
    }
    /// Queues operations of one behaviour (pressed before the same tick), then runs one frame.
    void call(const std::string& path, const std::string& type,
              const std::vector<std::string>& ops) {
        for (const auto& op : ops)
            game().queueOperation(obj(path), type, op);
        run(1, kDt);
    }
    bool shown(const std::string& path) { return obj(path).activeSelf(); }
    HeadlessPlatform& platform() { return dynamic_cast<HeadlessPlatform&>(game().platform()); }
    /// Index of the first log line containing `text`, or -1.
    long logLine(const std::string& text) {
        const auto& lines = game().log().lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
        return -1;
    }

  private:
    void write(const std::string& name, const nlohmann::json& doc) {
        std::ofstream(folder_ / (name + ".json")) << doc.dump(2);
    }
    std::filesystem::path folder_;
};

/// A plain UI object with a name and, optionally, an active flag.
inline nlohmann::json uiObject(const std::string& name, bool active = true) {
    return {{"name", name}, {"active", active}, {"image", {{"size", {100, 100}}}}};
}
/// A UI button without bindings of its own.
inline nlohmann::json uiButton(const std::string& name) {
    nlohmann::json o = uiObject(name);
    o["button"] = nlohmann::json::object();
    return o;
}
/// A scene with one UI root "Canvas" holding `children`.
inline nlohmann::json canvasScene(const std::string& name, nlohmann::json children) {
    return {{"name", name},
            {"objects", {{{"name", "Canvas"}, {"ui", true}, {"children", std::move(children)}}}}};
}

} // namespace lr::test
