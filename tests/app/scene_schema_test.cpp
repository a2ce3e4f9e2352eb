// The scene schema and the component reference are written from the same tables the loader
// checks with: the committed files must be what the code generates, every shipped scene must
// validate with a standard validator, and what the schema refuses `lanerush check` refuses too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/component_reference.h"
#include "app/scene_schema.h"
#include "app/setup.h"
#include "command_run.h"
#include "generated_file.h"

namespace {

namespace fs = std::filesystem;
using lr::test::CommandResult;
using lr::test::expectGenerated;
using lr::test::readFile;
using lr::test::runCommand;

// Holds two judges of a scene to the same answer: the `check` command of the built binary, run on
// one file at a time, and a Python script that takes the committed schema and a list of files.
// Both run as child processes, and the tests read their exit status and output. The fixture writes
// scene texts, put together by withObject, into a temporary directory so that both can open them.
// The first two tests start no process: they compare text generated in memory with the committed
// documents.
const fs::path kSource = LANERUSH_SOURCE_DIR;
const fs::path kSchema = kSource / "docs/scene.schema.json";

TEST(SceneSchema, CommittedSchemaIsWhatTheTablesGenerate) {
    std::ostringstream out;
    lr::writeSceneSchema(lr::gameRegistry(), out);
    expectGenerated(kSchema, out.str(),
                    "build/lanerush behaviours --json-schema > docs/scene.schema.json");
}

TEST(SceneSchema, CommittedComponentReferenceIsWhatTheTablesGenerate) {
    std::ostringstream out;
    lr::writeComponentReference(out);
    expectGenerated(kSource / "docs/components.md", out.str(),
                    "build/lanerush behaviours --components > docs/components.md");
}

/// The Python that has Debian's python3-jsonschema (scripts/deps installs it); empty if none.
std::string pythonWithJsonschema() {
    // The system's Python is tried first because the Debian package installs its module there; a
    // python3 found on the PATH may be another one without it. The exit status of the import
    // decides.
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (runCommand(std::string(python) + " -c 'import jsonschema'").status == 0) return python;
    return {};
}

CommandResult validate(const std::vector<fs::path>& files) {
    std::string python = pythonWithJsonschema();
    // Status -1 is neither the 0 nor the 1 the tests expect, so without the module they fail with
    // this message instead of passing unchecked.
    if (python.empty()) return {-1, "no python3 with the jsonschema module (bash scripts/deps)"};
    std::string command =
        python + " " + (kSource / "scripts/validate-scenes").string() + " " + kSchema.string();
    // The quotes keep a path with spaces one argument: the broken scenes are named after their
    // case, as in "no scene name.json". A path must hold no single quote itself.
    for (auto& f : files)
        command += " '" + f.string() + "'";
    return runCommand(command);
}

TEST(SceneSchema, EveryShippedSceneValidates) {
    std::vector<fs::path> scenes;
    for (auto& e : fs::directory_iterator(kSource / "scenes"))
        if (e.path().extension() == ".json" && e.path().filename() != "build.json" &&
            e.path().filename() != "links.json")
            scenes.push_back(e.path());
    // An empty or half-filled directory would leave little to refuse, so the number of files found
    // is checked before the result means anything.
    ASSERT_GT(scenes.size(), 100u);
    CommandResult r = validate(scenes);
    EXPECT_EQ(r.status, 0) << r.out;
    // The summary must name as many files as were passed: for 120 scenes, "120 valid, 0 invalid".
    EXPECT_NE(r.out.find(std::to_string(scenes.size()) + " valid, 0 invalid"), std::string::npos)
        << r.out;
}

// The random number in the directory's name keeps test processes that run side by side out of each
// other's files. TearDown also runs after a failed assertion and removes whatever the test wrote.
class SceneFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("lanerush-schema-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / (name + ".json");
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before another process opens the file.
        std::ofstream(p) << text;
        return p;
    }
    static CommandResult check(const fs::path& file) {
        // With its input from /dev/null the command can't wait for a terminal.
        return runCommand(std::string(LANERUSH_BINARY) + " check '" + file.string() +
                          "' </dev/null");
    }
    fs::path dir_;
};

/// A scene of a camera and one more object, `object` its keys.
std::string withObject(const std::string& object, const std::string& top = "") {
    // `object` goes inside braces written here, so it comes without its own. `top` lands right
    // before "objects" and must end with a comma when it isn't empty.
    return R"({"name": "s", )" + top +
           R"("objects": [{"name": "Camera", "camera": {"size": 5}}, {)" + object + "}]}";
}

TEST_F(SceneFiles, ASceneWithItsSchemaKeyPassesBoth) {
    fs::path f = write("good", withObject(R"("name": "Car", "sprite": {"colour": [1, 0, 0]},
        "body": {"type": "dynamic", "gravityScale": 0}, "box": {"size": [0.5, 1]},
        "behaviours": [{"type": "Moveritems", "s": -0.05}])",
                                          R"("$schema": "../docs/scene.schema.json", )"));
    CommandResult c = check(f);
    EXPECT_EQ(c.status, 0) << c.out;
    CommandResult v = validate({f});
    EXPECT_EQ(v.status, 0) << v.out;
}

TEST_F(SceneFiles, BrokenScenesFailBothTheSchemaAndCheck) {
    // A key is the file's name as well as the label of a failure, so it must be unique and hold no
    // slash. Two cases lie past a type's range, though a JSON number can hold both: 3000000000 is
    // over 2147483647, the largest signed 32-bit integer, and 1e39 is over a float's limit of
    // about 3.4e38.
    const std::map<std::string, std::string> cases = {
        {"unknown top-level key", withObject(R"("name": "O")", R"("objects2": [], )")},
        {"no scene name", R"({"objects": []})"},
        {"empty scene name", R"({"name": "", "objects": []})"},
        {"object without a name", withObject(R"("tag": "enemy")")},
        {"name with a slash", withObject(R"("name": "A/B")")},
        {"unknown object key", withObject(R"("name": "O", "colour": [1, 0, 0])")},
        {"position of one number", withObject(R"("name": "O", "position": 3)")},
        {"flat scale", withObject(R"("name": "O", "scale": [0, 1])")},
        {"scale of zero", withObject(R"("name": "O", "scale": 0)")},
        {"colour past full", withObject(R"("name": "O", "sprite": {"colour": [2, 0, 0]})")},
        {"unknown sprite key", withObject(R"("name": "O", "sprite": {"tint": [1, 0, 0]})")},
        {"draw order between whole numbers",
         withObject(R"("name": "O", "sprite": {"order": 1.5})")},
        {"font of no size", withObject(R"("name": "O", "label": {"fontSize": 0})")},
        {"body type no one knows", withObject(R"("name": "O", "body": {"type": "floppy"})")},
        {"box of no width", withObject(R"("name": "O", "box": {"size": [0, 1]})")},
        {"boxes not a list", withObject(R"("name": "O", "boxes": {"size": [1, 1]})")},
        {"button axis no input has",
         withObject(R"("name": "O", "button": {"onPress": [], "axis": "Sideways"})")},
        {"button binding without an operation",
         withObject(R"("name": "O", "button": {"onPress": [{"target": "O", "behaviour": "x"}]})")},
        {"follow without a target", withObject(R"("name": "O", "follow": {"factor": [1, 1]})")},
        {"sound louder than full", withObject(R"("name": "O", "sound": {"volume": 1.5})")},
        {"camera of no size", withObject(R"("name": "O", "camera": {"size": 0})")},
        {"physics step too long",
         withObject(R"("name": "O")", R"("settings": {"fixedStep": 5}, )")},
        {"unknown setting", withObject(R"("name": "O")", R"("settings": {"wind": 1}, )")},
        {"unknown behaviour",
         withObject(R"("name": "O", "behaviours": [{"type": "NoSuchThing"}])")},
        {"behaviour without a type", withObject(R"("name": "O", "behaviours": [{"s": 1}])")},
        {"unknown field",
         withObject(R"("name": "O", "behaviours": [{"type": "swipe", "speed": 3}])")},
        {"text for a whole number",
         withObject(R"("name": "O", "behaviours": [{"type": "UIManager", "heart": "three"}])")},
        {"whole number past 32 bits",
         withObject(R"("name": "O", "behaviours": [{"type": "UIManager", "heart": 3000000000}])")},
        {"number for a flag",
         withObject(R"("name": "O", "behaviours": [{"type": "swipe", "menus": 1}])")},
        {"enabled as a text",
         withObject(R"("name": "O", "behaviours": [{"type": "swipe", "enabled": "yes"}])")},
        {"float past a float",
         withObject(R"("name": "O", "behaviours": [{"type": "Moveritems", "s": 1e39}])")},
        {"object field of a number",
         withObject(R"("name": "O", "behaviours": [{"type": "swipe", "audio": 5}])")},
        {"template that is a list", withObject(R"("name": "O")", R"("templates": [], )")},
    };
    std::vector<fs::path> files;
    for (auto& [what, scene] : cases) {
        SCOPED_TRACE(what);
        files.push_back(write(what, scene));
        CommandResult c = check(files.back());
        // Exactly 1, not just a failure: a shell that can't find the binary gives 127, which must
        // not count as a refusal.
        EXPECT_EQ(c.status, 1) << c.out;
    }
    CommandResult v = validate(files);
    EXPECT_EQ(v.status, 1) << v.out;
    // One call got the whole list, and one bad file could account for its status, so each file
    // must also be reported by its own path.
    for (auto& f : files)
        EXPECT_NE(v.out.find(f.string() + ": invalid at"), std::string::npos)
            << f.stem() << " validates against the schema:\n"
            << v.out;
}

} // namespace
