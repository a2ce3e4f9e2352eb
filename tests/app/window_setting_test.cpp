// The window's remembered size and full-screen state: where it lives, what is read back, and
// that a damaged file costs only the remembered size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/window_setting.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own, named after the process id and wiped before and after, so
// parallel runs don't meet. The tests write a setting and read it back, feed the reader broken
// text, point the writer at a place where no folder can be, and check how the default path follows
// the environment. No value at all and a setting with size 0 × 0 are different answers: the first
// means nothing usable was read, the second that only the size was unusable.
class WindowSettingFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() / ("lanerush-window-setting-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(WindowSettingFile, WhatIsWrittenIsReadBack) {
    const fs::path file = dir_ / "state" / "lanerush" / "window.json"; // folders made on the way
    std::string error;
    ASSERT_TRUE(writeWindowSetting(file, {416, 740, true}, &error)) << error;
    EXPECT_EQ(readWindowSetting(file), (WindowSetting{416, 740, true}));
    // The second write goes over an existing file and must replace both the size and the flag.
    ASSERT_TRUE(writeWindowSetting(file, {600, 1000, false}, &error)) << error;
    EXPECT_EQ(readWindowSetting(file), (WindowSetting{600, 1000, false}));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(WindowSettingFile, ADamagedFileCostsOnlyWhatItCannotSay) {
    struct Case {
        const char* text;
        std::optional<WindowSetting> expected;
    };
    // Text that isn't a whole JSON object gives no setting. Inside an object each part is judged
    // alone: width 50 spoils the size but keeps fullscreen true, while a fullscreen of 1 is no
    // boolean and reads as false. One bad side drops both, so 416 × 99999 becomes 0 × 0.
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"{\"width\": 41", std::nullopt},
        {"[416, 740]", std::nullopt},
        {"{\"width\": 50, \"height\": 740, \"fullscreen\": true}", WindowSetting{0, 0, true}},
        {"{\"width\": 416, \"height\": 99999}", WindowSetting{0, 0, false}},
        {"{\"width\": \"416\", \"height\": 740}", WindowSetting{0, 0, false}},
        {"{\"width\": 416, \"height\": 740, \"fullscreen\": 1}", WindowSetting{416, 740, false}},
    };
    fs::create_directories(dir_);
    const fs::path file = dir_ / "window.json";
    for (const auto& c : cases) {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the read.
        std::ofstream(file, std::ios::trunc) << c.text;
        EXPECT_EQ(readWindowSetting(file), c.expected) << c.text;
    }
    EXPECT_EQ(readWindowSetting(dir_ / "missing.json"), std::nullopt);
}

TEST_F(WindowSettingFile, AnUnwritableFolderIsAMessage) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "file") << "x"; // a file where the folder should be
    std::string error;
    EXPECT_FALSE(writeWindowSetting(dir_ / "file" / "window.json", {416, 740, false}, &error));
    EXPECT_NE(error.find("window setting"), std::string::npos) << error;
}

TEST(WindowSettingPlace, TheStateFolderComesFromTheEnvironment) {
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, since setenv may invalidate the pointers getenv gave.
    const std::string keepState = oldState ? oldState : "", keepHome = oldHome ? oldHome : "";
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(defaultWindowSettingFile(), fs::path("/var/state/lanerush/window.json"));
    ::setenv("XDG_STATE_HOME", "relative/state", 1); // only an absolute path counts
    EXPECT_EQ(defaultWindowSettingFile(),
              fs::path("/home/player/.local/state/lanerush/window.json"));
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(defaultWindowSettingFile(),
              fs::path("/home/player/.local/state/lanerush/window.json"));
    if (oldState) ::setenv("XDG_STATE_HOME", keepState.c_str(), 1);
    ::setenv("HOME", keepHome.c_str(), 1);
    if (!oldHome) ::unsetenv("HOME");
}

} // namespace
} // namespace lr
