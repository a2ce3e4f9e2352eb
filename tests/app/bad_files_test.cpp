// Bad files and command lines, as an attacker or a clumsy designer would make them: every one
// gets a clear one-line message and its exit status, a broken store is moved aside and the
// game starts empty, and nothing outside the run's own files is touched.
#include <gtest/gtest.h>

#include "command_run.h"
#include "host/prefs.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Handed to every run through LANERUSH_PREFS_KEY and to the PrefsStore that savedHighscore opens.
// Both sides need the same text: with differing keys the test process could not read back the
// protected high score that a game has saved.
constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
// The sound scene for rows whose fault lies elsewhere, in an input script, a store or a folder.
// The first row also checks it beside a bad file, which is how "2 scenes checked, 1 problem" shows
// that one bad file does not stop the rest. It is a std::string, so literals can be joined to it
// with +.
const std::string kLevel = std::string(LANERUSH_SOURCE_DIR) + "/tests/scenes/level7.json";

using Result = lr::test::CommandResult;
using lr::test::readFile;

// Commands are shell text, not argument lists: the tests rely on quotes around a scene name and,
// for the failed write, on `ulimit` and `trap` ahead of the game.
Result run(const std::string& command) { return lr::test::runCommand(command); }

// Counts lines as a reader sees them: a last line without its line break counts too. "a\nb\n" and
// "a\nb" both give 2, and empty text gives 0, which is what the rows that must stay silent ask
// for.
size_t lineCount(const std::string& text) {
    size_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n + (!text.empty() && text.back() != '\n');
}

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    // Reserved up front because the texts get large: one input script is built here from more than
    // a million copies.
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// A scene whose objects hold `depth` levels of children.
std::string deepScene(size_t depth) {
    // Each level of children nests the JSON two deeper, an object and its list, on top of the
    // scene's own object and list and the leaf object. Depth 120 therefore gives 2 + 240 + 1 =
    // 243, inside the limit of 256 that the messages name, while depth 300 gives 603 and is
    // refused.
    return R"({"name": "deep", "objects": [)" + repeat(R"({"name": "A", "children": [)", depth) +
           R"({"name": "Leaf"})" + repeat("]}", depth) + "]}";
}

// Both arguments are pasted in as raw JSON. `objects` follows a comma after the camera, so it must
// hold at least one object; `extra` goes behind the closing bracket of the list, so it must bring
// its own leading comma, as the "templates" rows do.
std::string sceneWith(const std::string& objects, const std::string& extra = "") {
    return R"({"name": "bad", "objects": [{"name": "Camera", "camera": {"size": 5}}, )" + objects +
           "]" + extra + "}";
}

/// One bad file or command line. Files are written under the row's folder ({dir} in `args`);
/// "data/prefs.json" is the store of the run.
struct Row {
    // The rows fill these members by position, so their order is part of the tables: a new member
    // belongs at the end, with a default, or existing rows would put their values in the wrong
    // place. This text is the trace printed with a failure.
    const char* what;
    // Path below the row's folder, mapped to the content. {dir} is replaced in the content as
    // well, so a scene or an input script can name a file of its own row.
    std::map<std::string, std::string> files;
    std::string args;
    // Exit status of the run. In the tables 0 is a run or check without a problem, 1 a `check`
    // that found problems in the files it was given, and 2 a command that could not do its work,
    // such as an unplayable scene or a name that leads to no scene.
    int status;
    // Looked for as plain substrings, in no particular order, and {dir} is not replaced in them: a
    // message that contains a path has to be matched by the part around it.
    std::vector<std::string> mentions = {}; // in the output
    long lines = -1;                        // lines of output, when it matters
    // Works both ways: when true, exactly one moved-aside store must exist with the old bytes;
    // when false, finding one fails the row.
    bool storeMovedAside = false;
    std::string tmpdir = {};   // TMPDIR of the run; the row's own empty folder when not set
    std::string dumpFile = {}; // the run's dump, in the row's folder, when it writes one
    // Compared with whole log entries, unlike `mentions`. That matters for the forged-line row,
    // where a text split over two entries must not pass. Read only when `dumpFile` is set.
    std::vector<std::string> logged = {}; // lines of the dump's log, each as a whole line
};

/// Whether `text` is well-formed UTF-8 with no control characters but line breaks: what a
/// terminal shows as it is, one message a line.
::testing::AssertionResult printable(const std::string& text) {
    // Decodes one character a round, with `i` on its first byte; the checks on the length, the
    // following bytes and the code come in that order, since each relies on the one before it.
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Length of the character by its first byte. 0 marks bytes that cannot begin one: 0x80 to
        // 0xbf only continue a character, 0xc0 and 0xc1 could only begin overlong forms, and from
        // 0xf5 on the code would lie past 0x10ffff.
        size_t len = b < 0x80                 ? 1
                     : b >= 0xc2 && b <= 0xdf ? 2
                     : b >= 0xe0 && b <= 0xef ? 3
                     : b >= 0xf0 && b <= 0xf4 ? 4
                                              : 0;
        // The bounds test has to come before the loop below, which reads up to text[i + len - 1];
        // a character cut off at the end of the text is ill-formed too.
        if (len == 0 || i + len > text.size())
            return ::testing::AssertionFailure() << "ill-formed UTF-8 at byte " << i;
        // Strips the length bits of the first byte: the mask is 0x1f, 0x0f or 0x07 for lengths 2,
        // 3 and 4. For the bytes ef bf bd the code grows from 0xf to 0x3ff and then to 0xfffd, the
        // replacement character that the messages put in place of a bad byte.
        uint32_t code = len == 1 ? b : b & (0x7fu >> len);
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            // A following byte must have the form 10xxxxxx. The "\xc3(" used further down fails
            // here: 0xc3 announces two bytes, but '(' is 0x28.
            if ((c & 0xc0) != 0x80)
                return ::testing::AssertionFailure() << "ill-formed UTF-8 at byte " << i;
            code = (code << 6) | (c & 0x3fu);
        }
        // A code written with more bytes than it needs, such as e0 80 80, which decodes to 0 in
        // three bytes.
        const bool overlong =
            (len == 2 && code < 0x80) || (len == 3 && code < 0x800) || (len == 4 && code < 0x10000);
        // The first-byte table alone lets these through: ed a0 80 decodes to the surrogate 0xd800,
        // and f4 90 80 80 to 0x110000, just past the last code point.
        if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return ::testing::AssertionFailure() << "ill-formed UTF-8 at byte " << i;
        // The line break is the one control character let through, so a tab or the escape
        // character 0x1b fails. 0x80 to 0x9f are the second range of control characters, which
        // arrive here as two bytes.
        if ((code < 0x20 && code != '\n') || code == 0x7f || (code >= 0x80 && code <= 0x9f))
            return ::testing::AssertionFailure()
                   << "control character " << code << " at byte " << i;
        i += len;
    }
    return ::testing::AssertionSuccess();
}

// Gives each test a fresh folder of its own and, through check(), runs one table row against the
// real game binary. The tests outside the tables use the same folder but build their commands
// themselves.
class BadFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so it needs a writable string, and afterwards
        // that string is the folder's path. `root_` is set only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "lanerush-badfiles-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        // With an error code the removal reports a failure instead of throwing, so leftovers that
        // cannot be deleted do not turn a passed test into a failed one.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Snapshot of a folder, as relative path to bytes, for comparing before and after a run. A
    // symbolic link is recorded as "->" and its target rather than by what it points to, so
    // replacing a file by a link to an equal file still shows as a change. Folders have no entry
    // of their own.
    static std::map<std::string, std::string> contents(const fs::path& dir) {
        std::map<std::string, std::string> out;
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() || e.is_symlink())
                out[fs::relative(e.path(), dir).string()] =
                    e.is_symlink() ? "->" + fs::read_symlink(e.path()).string()
                                   : readFile(e.path());
        return out;
    }

    // Carries out one row: lay out its files, take a snapshot, run the game, judge status and
    // output, then the dump, then a second snapshot. An ASSERT in here leaves only this function,
    // so the remaining rows still run, but it does skip the later checks of its own row.
    void check(const Row& row, size_t index) {
        SCOPED_TRACE(row.what);
        // A folder per row, named by its index, so that files left by one row can neither help nor
        // disturb the next.
        fs::path dir = root_ / ("row" + std::to_string(index));
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "home");
        // Puts the row's real folder in place of each {dir}; 5 is the length of that mark. For the
        // first row "check {dir}/bad.json" becomes a path ending in row0/bad.json.
        auto placed = [&](std::string text) {
            for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
                text.replace(at, 5, dir.string());
            return text;
        };
        // Names such as "data/prefs.json" need their folder made first. The stream is a temporary
        // that closes at the end of its statement, so each file is complete on disk before the
        // snapshot and the run; binary mode keeps ill-formed bytes as given.
        for (auto& [name, text] : row.files) {
            fs::create_directories((dir / name).parent_path());
            std::ofstream(dir / name, std::ios::binary) << placed(text);
        }
        // Taken after {dir} has been replaced in the files, so it holds the bytes the run actually
        // finds.
        auto before = contents(dir);
        std::string args = placed(row.args);
        // The run's environment is its own: no real home, store key or temporary folder.
        std::string tmpdir = row.tmpdir.empty() ? (dir / "tmp").string() : row.tmpdir;
        // `args` goes in unquoted and is split by the shell, so a row whose argument contains
        // blanks or line breaks has to bring its own quotes.
        std::string command = "env HOME=" + (dir / "home").string() +
                              " XDG_CONFIG_HOME= XDG_DATA_HOME= TMPDIR=" + tmpdir +
                              " LANERUSH_PREFS_KEY=" + kKeyHex + " " + LANERUSH_BINARY + " " + args;
        Result r = run(command);

        EXPECT_EQ(r.status, row.status) << r.out;
        for (auto& m : row.mentions)
            EXPECT_NE(r.out.find(m), std::string::npos) << "wants: " << m << "\n" << r.out;
        // -1 means that the number of lines does not matter, as with --log, where the output holds
        // more than the message under test. 0 asks for silence.
        if (row.lines >= 0) {
            EXPECT_EQ(static_cast<long>(lineCount(r.out)), row.lines) << r.out;
        }
        EXPECT_TRUE(printable(r.out)) << r.out;
        // The C++ runtime prints a message with this word when an exception goes uncaught. Looking
        // for it tells such an end apart from a deliberate error message.
        EXPECT_EQ(r.out.find("terminate"), std::string::npos) << r.out;
        if (!row.dumpFile.empty()) {
            // The dump is JSON whatever the run met, and each message of its log one line.
            const auto dump = nlohmann::json::parse(readFile(dir / row.dumpFile), nullptr, false);
            // The parse above is told not to throw: broken JSON yields a discarded value, which is
            // no object, so the row fails with this message instead of an exception.
            ASSERT_TRUE(dump.is_object() && dump["log"].is_array()) << "no dump, or not JSON";
            for (auto& line : dump["log"]) {
                ASSERT_TRUE(line.is_string());
                // get() returns the text with the JSON escapes undone, so a line break inside a
                // message is a real one again here. printable() accepts line breaks, hence the
                // separate search for them.
                EXPECT_TRUE(printable(line.get<std::string>()));
                EXPECT_EQ(line.get<std::string>().find('\n'), std::string::npos) << line;
            }
            for (auto& want : row.logged)
                EXPECT_NE(std::find(dump["log"].begin(), dump["log"].end(), want),
                          dump["log"].end())
                    << "wants the log line: " << want << "\n"
                    << dump["log"].dump(1);
        }
        // Messages of the JSON library carry "json.exception" in their text; finding the word
        // means one was passed on as it came instead of being put into the game's own words.
        EXPECT_EQ(r.out.find("exception"), std::string::npos) << r.out;

        // Nothing else touched: every file given is still there as it was, except the store,
        // which may be rewritten or moved aside; the throwaway store folder is gone.
        auto after = contents(dir);
        std::vector<std::string> aside;
        for (auto& [name, text] : after)
            if (name.starts_with("data/prefs.json.broken-")) aside.push_back(name);
        // First direction of the comparison: nothing that was there may be missing or altered. The
        // store is left out because a run may rewrite it; its fate is judged below.
        for (auto& [name, text] : before) {
            if (name == "data/prefs.json") continue;
            ASSERT_TRUE(after.count(name)) << name << " was removed";
            EXPECT_EQ(after[name], text) << name << " was changed";
        }
        // Second direction: nothing new beyond the files a run may leave. The row's tmp and home
        // folders lie inside the snapshot, so a file forgotten in either is caught as well.
        for (auto& [name, text] : after) {
            // The lock file of the data folder stays, as the game's own; a dump is the run's.
            bool known = before.count(name) || name == "data/prefs.json" ||
                         name == "data/prefs.lock" || name == row.dumpFile ||
                         name.starts_with("data/prefs.json.broken-");
            EXPECT_TRUE(known) << "the run left " << name;
        }
        if (row.storeMovedAside) {
            // Has to stop the function when the count is off, because the next line uses the first
            // entry.
            ASSERT_EQ(aside.size(), 1u) << r.out;
            // Moving aside must lose nothing: the kept file is byte for byte the store the row
            // laid out.
            EXPECT_EQ(after[aside[0]], before["data/prefs.json"]);
            // A fresh store may or may not have been written by the end of the run. If it was, it
            // has to be small: the deeply nested store alone is over 200,000 bytes, so carrying
            // its content over would show here.
            EXPECT_TRUE(!after.count("data/prefs.json") || after["data/prefs.json"].size() < 4096u);
        } else {
            EXPECT_TRUE(aside.empty()) << r.out;
        }
    }

    fs::path root_;
};

TEST_F(BadFiles, EachGetsItsMessageAndStatusAndTouchesNothingElse) {
    // Deep, yet inside the limit: with the two objects around it the nesting comes to 202 of 256.
    // The store therefore parses, and just the one damaged entry is dropped, which is why that row
    // expects no moved-aside store.
    const std::string nested200 = repeat("[", 200) + repeat("]", 200);
    // Far past the limit. In a store this makes the whole file unreadable, so that row does expect
    // it to be moved aside; as an input script it ends the run.
    const std::string nestedDeep = repeat("[", 100000) + repeat("]", 100000);
    const std::vector<Row> rows = {
        // Scenes, as `check` reads them: one line per problem, every file checked.
        {"a number too large for a double in a scene",
         {{"bad.json", "{\"name\": \"bad\",\n \"settings\": {\"fixedStep\": 1e309}}"}},
         "check {dir}/bad.json " + kLevel,
         1,
         {"bad.json:2:28: malformed JSON: number out of range: 1e309",
          "2 scenes checked, 1 problem"},
         2},
        {"children nested 300 deep",
         {{"deep.json", deepScene(300)}},
         "check {dir}/deep.json",
         1,
         {"deep.json:1:", "malformed JSON: nested deeper than 256 levels"},
         2},
        {"children nested 120 deep still play",
         {{"deep.json", deepScene(120)}},
         "run {dir}/deep.json --frames 2",
         0,
         {},
         0},
        {"children nested 20000 deep",
         {{"deep.json", deepScene(20000)}},
         "run {dir}/deep.json --frames 2",
         2,
         {"nested deeper than 256 levels"},
         1},
        {"children nested 20000 deep, checked",
         {{"deep.json", deepScene(20000)}},
         "check {dir}/deep.json",
         1,
         {"deep.json:1:", "malformed JSON: nested deeper than 256 levels",
          "1 scene checked, 1 problem"},
         2},
        {"a template whose spawner lists itself",
         {{"self.json",
           sceneWith(
               R"({"name": "Spawner", "behaviours": [{"type": "carspawnerenemy", "carsenemy": ["@Car", "@Car"]}]})",
               R"(, "templates": {"Car": {"behaviours": [{"type": "carspawnerenemy", "carsenemy": [".", "."]}]}})")}},
         "check {dir}/self.json",
         1,
         {"object \"@Car\": carspawnerenemy.carsenemy lists templates that lead back to this one "
          "(@Car -> @Car)"},
         2},
        {"two templates that list each other",
         {{"pair.json",
           sceneWith(
               R"({"name": "Spawner"})",
               R"(, "templates": {"Car": {"behaviours": [{"type": "carspawnerenemy", "carsenemy": ["@Bus", "@Bus"]}]},
                                      "Bus": {"children": [{"name": "Roof", "behaviours": [{"type": "carspawnerenemy", "carsenemy": ["@Car", "@Car"]}]}]}})")}},
         "run {dir}/pair.json --frames 600",
         2,
         {"(@Bus -> @Car -> @Bus)"},
         2},
        {"a physics step of 1e-30 s",
         {{"step.json", R"({"name": "step", "settings": {"fixedStep": 1e-30}})"}},
         "check {dir}/step.json",
         1,
         {"settings: fixedStep must be a number from 0.001 to 1 (seconds)"},
         2},
        {"colour components 5 and -3",
         {{"colour.json", sceneWith(R"({"name": "Car", "sprite": {"colour": [5, -3, 0, 1]}})")}},
         "check {dir}/colour.json",
         1,
         {"object \"Car\": sprite.colour must hold numbers from 0 to 1"},
         2},
        {"a drawing order of 1e20",
         {{"order.json", sceneWith(R"({"name": "Car", "sprite": {"order": 1e20}})")}},
         "check {dir}/order.json",
         1,
         {"sprite.order must be a whole number from -10000 to 10000"},
         2},
        {"a camera of size 0",
         {{"camera.json", sceneWith(R"({"name": "Eye", "camera": {"size": 0}})")}},
         "check {dir}/camera.json",
         1,
         {"object \"Eye\": camera.size must be a number from 0.01 to 1000000"},
         2},
        {"negative volume, mass and size",
         {{"neg.json",
           sceneWith(
               R"({"name": "Car", "sound": {"volume": -1}, "body": {"mass": -2}, "box": {"size": [-1, 1]}})")}},
         "check {dir}/neg.json",
         1,
         {"sound.volume must be a number from 0 to 1",
          "body.mass must be a number from 0.001 to 1000000",
          "box.size must hold numbers above 0 up to 1000000", "3 problems"},
         4},
        {"a box of no size and a scale of 0",
         {{"flat.json",
           sceneWith(R"({"name": "Car", "box": {"size": [0, 0]}}, )"
                     R"({"name": "Sign", "scale": [-2, 0, 1]}, {"name": "Dot", "scale": 0})")}},
         "check {dir}/flat.json",
         1,
         {"object \"Car\": box.size must hold numbers above 0 up to 1000000",
          "object \"Sign\": \"scale\" must not be 0 across or along (x and y)",
          "object \"Dot\": \"scale\" must not be 0", "3 problems"},
         4},
        {"the largest float and a depth scale of 0 are sound",
         {{"max.json", sceneWith(R"({"name": "Car", "scale": [1, 1, 0], "behaviours": [{"type": )"
                                 R"("carspawnerenemy", "delayTimer": 3.4028235e38}, {"type": )"
                                 R"("carspawnerenemy", "delayTimer": -3.4028234663852886e38}]})")}},
         "check {dir}/max.json",
         0,
         {"1 scene checked, 0 problems"}},
        {"a float just past the largest",
         {{"past.json", sceneWith(R"({"name": "Car", "behaviours": [{"type": "carspawnerenemy", )"
                                  R"("delayTimer": 3.4028236e38}]})")}},
         "check {dir}/past.json",
         1,
         {"carspawnerenemy.delayTimer must be a number that fits a float", "1 problem"}},
        {"a behaviour number no float can hold",
         {{"huge.json",
           sceneWith(
               R"({"name": "Car", "behaviours": [{"type": "carspawnerenemy", "delayTimer": 1e39}]})")}},
         "check {dir}/huge.json",
         1,
         {"carspawnerenemy.delayTimer must be a number that fits a float",
          "holds 0 templates; its draws need 2"},
         4}, // the problem, the warnings' heading, the empty template list, the summary
        {"a key with a line break in it",
         {{"key.json", sceneWith(R"({"name": "Car", "bad\nkey": 1})")}},
         "check {dir}/key.json",
         1,
         {"object \"Car\": unknown key \"bad\\nkey\""},
         2},
        {"a name with a line break in it",
         {{"name.json", sceneWith(R"({"name": "Ca\nr", "tag": 3})")}},
         "run {dir}/name.json",
         2,
         {"object \"Ca\\nr\": \"tag\" must be a text"},
         1},
        {"a rule asked to load a scene by a file path",
         {{"evil.json", R"({"name": "evil"})"},
          {"restart.json",
           R"({"name": "restart", "objects": [{"name": "Panel", "behaviours": [{"type": "mainorrestlevel", "thislevel": "{dir}/evil.json"}]}]})"},
          {"press.json",
           R"({"frames": [{"frame": 1, "call": [{"object": "Panel", "behaviour": "mainorrestlevel", "op": "resetlevel_1_100000"}]}]})"}},
         "run {dir}/restart.json --frames 3 --input {dir}/press.json --dump -",
         0,
         {"\"scene\": \"restart\"", "scene load failed: no scene named"}},

        // Input scripts.
        {"a number too large for a double in an input script",
         {{"input.json", "{\"frames\": [{\"frame\": 1, \"axes\": {\"Horizontal\": -1e400}}]}"}},
         "run " + kLevel + " --input {dir}/input.json",
         2,
         {"input.json:1:", "number out of range: -1e400"},
         1},
        {"an input script nested 100000 deep",
         {{"input.json", nestedDeep}},
         "run " + kLevel + " --input {dir}/input.json",
         2,
         {"nested deeper than 256 levels"},
         1},
        {"a touch no float can hold",
         {{"input.json",
           R"({"frames": [{"frame": 1, "touchDown": [{"id": 0, "x": 1e300, "y": 5}]}]})"}},
         "run " + kLevel + " --input {dir}/input.json",
         2,
         {"frame action #1: touchDown must be a list"},
         1},
        {"an input script key with a line break",
         {{"input.json", "{\"frames\": [{\"frame\": 1, \"to\\nuch\": 1}]}"}},
         "run " + kLevel + " --input {dir}/input.json",
         2,
         {"unknown key \"to\\nuch\""},
         1},
        {"an input script of 17 MB",
         {{"input.json", "{\"frames\": [" + repeat("{\"frame\": 1},", 17 * 1024 * 1024 / 13) +
                             "{\"frame\": 1}]}"}},
         "run " + kLevel + " --input {dir}/input.json",
         2,
         {"an input script may hold at most 16 MB"},
         1},
        {"a class-wide value no integer can hold",
         {{"input.json", R"({"frames": [{"frame": 1, "set": {"UIManager.score": 1e300}}]})"}},
         "run " + kLevel + " --frames 2 --input {dir}/input.json --log",
         0,
         {"cannot take 1e+300"}},

        // The store: moved aside, started empty, the run goes on.
        {"a number too large for a double in the store",
         {{"data/prefs.json", R"({"format": 1, "plain": {"music1on": 1e309}, "secure": {}})"}},
         "run " + kLevel + " --frames 2 --data-dir {dir}/data --log",
         0,
         {"number out of range: 1e309", "it was kept as"},
         -1,
         true},
        {"a store nested 100000 deep",
         {{"data/prefs.json",
           R"({"format": 1, "plain": {}, "secure": {"00": )" + nestedDeep + "}}"}},
         "run " + kLevel + " --frames 2 --data-dir {dir}/data --log",
         0,
         {"nested deeper than 256 levels", "it was kept as"},
         -1,
         true},
        {"a damaged protected entry nested 200 deep",
         {{"data/prefs.json",
           R"({"format": 1, "plain": {}, "secure": {"00": )" + nested200 + "}}"}},
         "run " + kLevel + " --frames 2 --data-dir {dir}/data --log",
         0,
         {"not even a text; dropped"}},

        // Command lines and the places a run may write to.
        {"no temporary folder can be made",
         {},
         "run " + kLevel + " --frames 2",
         2,
         {"cannot create a temporary folder for the throwaway prefs in /proc"},
         1,
         false,
         "/proc"},
        {"the throwaway store leaves the temporary folder as it was",
         {{"tmp/keep.txt", "mine"}},
         "run " + kLevel + " --frames 2",
         0,
         {},
         0},
        {"a scene name that is not a scene",
         {},
         "run \"no such\nscene\"",
         2,
         {"no scene named \"no such\\nscene\""},
         1},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        check(rows[i], i);
}

// Text from outside (a store, a scene, an input script, the links, a name on the command line)
// holding ill-formed UTF-8, line breaks and terminal escapes: every message quoting it is one
// printable line, and the dump stays JSON.
TEST_F(BadFiles, OutsideTextIsQuotedSafelyOnEveryPath) {
    const std::string bad = "ab\xc3(\x1b[2J";
    // The smallest scene that opens a link: one object with the `web` behaviour, whose operation
    // the script below calls in frame 1. The links.json of a row lies beside this scene in the
    // row's folder.
    const std::string web =
        R"({"name": "menu", "objects": [{"name": "Web", "behaviours": [{"type": "web"}]}]})";
    const std::string press =
        R"({"frames": [{"frame": 1, "call": [{"object": "Web", "behaviour": "web", "op": "faceboos"}]}]})";
    // A doubled backslash in an expected text stands for one real backslash: the message must show
    // the two characters \n, not break the line there. In the link row an unescaped break would
    // make the rest read as a log line of its own, "platform: quit", so the row compares the whole
    // dump entry as well as the output.
    const std::vector<Row> rows = {
        {"the store holds an ill-formed text",
         {{"data/prefs.json",
           R"({"format": 1, "plain": {"music1on": ")" + bad + R"("}, "secure": {}})"}},
         "run " + kLevel + " --frames 2 --data-dir {dir}/data --log --dump {dir}/dump.json",
         0,
         {"it was kept as", "ab\xef\xbf\xbd("},
         -1,
         true,
         {},
         "dump.json"},
        {"a scene file with an ill-formed name",
         {{"bad.json", R"({"name": "bad", "objects": [{"name": ")" + bad + R"("}]})"}},
         "check {dir}/bad.json",
         1,
         {"bad.json:1:", "malformed JSON", "1 scene checked, 1 problem"},
         2},
        {"the same scene played",
         {{"bad.json", R"({"name": "bad", "objects": [{"name": ")" + bad + R"("}]})"}},
         "run {dir}/bad.json",
         2,
         {"bad.json:1:", "malformed JSON"},
         1},
        {"an input script with an ill-formed key",
         {{"input.json", R"({"frames": [{"frame": 1, ")" + bad + R"(": 1}]})"}},
         "run " + kLevel + " --input {dir}/input.json",
         2,
         {"input.json:1:"},
         1},
        {"a link with a line break that would forge a log line",
         {{"menu.json", web},
          {"links.json",
           R"({"faceboos": {"app": "fb://page/1\nplatform: quit", )"
           R"("page": "https://example.com/\u001b[2J\nplatform: open link https://evil"}})"},
          {"press.json", press}},
         "run {dir}/menu.json --frames 3 --input {dir}/press.json --log --dump {dir}/dump.json",
         0,
         {"platform: open link fb://page/1\\nplatform: quit (web page "
          "https://example.com/\\u001b[2J\\nplatform: open link https://evil)"},
         -1,
         false,
         {},
         "dump.json",
         {"platform: open link fb://page/1\\nplatform: quit (web page "
          "https://example.com/\\u001b[2J\\nplatform: open link https://evil)"}},
        {"a links file that is not well-formed text",
         {{"menu.json", web},
          {"links.json", R"({"faceboos": ")" + bad + R"("})"},
          {"press.json", press}},
         "run {dir}/menu.json --frames 3 --input {dir}/press.json --dump {dir}/dump.json",
         0,
         {},
         0,
         false,
         {},
         "dump.json",
         {"web: no link configured for faceboos"}},
        {"a scene name with an ill-formed byte and a line break",
         {},
         "run '" + bad + "\nscene'",
         2,
         {"no scene named \"ab\xef\xbf\xbd(\\u001b[2J\\nscene\""},
         1},
        {"the same name checked",
         {},
         "check '" + bad + "\nscene'",
         2,
         {"no scene named \"ab\xef\xbf\xbd(\\u001b[2J\\nscene\""},
         1},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        check(rows[i], i);
}

// An input script that makes the level save (a new high score).
fs::path savingInput(const fs::path& dir) {
    // The script acts in frame 2, so a run needs enough frames to get there; its callers use 3. It
    // is written while the command text is being put together, hence before the game starts.
    fs::path p = dir / "save.json";
    std::ofstream(p) << R"({"frames": [{"frame": 2, "set": {"UIManager.score": 5000}}]})";
    return p;
}

// Puts a link to another file at the name prefs.json.tmp and then makes the game save. A save that
// opened that name and followed the link would overwrite the file behind it.
TEST_F(BadFiles, ALinkPlantedAtTheTemporaryStoreFileIsNeverWrittenThrough) {
    fs::path data = root_ / "data";
    fs::create_directories(data);
    fs::path victim = root_ / "victim.txt";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, data / "prefs.json.tmp");
    std::string command = std::string("env HOME=") + root_.string() +
                          " LANERUSH_PREFS_KEY=" + kKeyHex + " " + LANERUSH_BINARY + " run " +
                          kLevel + " --frames 3 --data-dir " + data.string() + " --input " +
                          savingInput(root_).string();
    Result r = run(command);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readFile(victim), "precious");
    // symlink_status looks at the entry itself, so a link that ended up under the store's name
    // would fail here even though it leads to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "prefs.json")));
    // Asked without following the link for the same reason: a link whose target is gone would
    // otherwise count as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(data / "prefs.json.tmp")));
    // Proves that a save took place. Without one the untouched file above would show nothing.
    EXPECT_NE(readFile(data / "prefs.json").find("\"secure\""), std::string::npos);
}

TEST_F(BadFiles, ADataFolderIsMadePrivateAndOneOthersCanWriteIsReported) {
    // Ends in "--data-dir " so that each half of the test can append its own folder.
    std::string base = std::string("env HOME=") + root_.string() +
                       " LANERUSH_PREFS_KEY=" + kKeyHex + " " + LANERUSH_BINARY + " run " + kLevel +
                       " --frames 2 --log --data-dir ";
    // Neither "new" nor "data" exists yet, so the game has to make both.
    fs::path made = root_ / "new" / "data";
    Result r = run(base + made.string());
    EXPECT_EQ(r.status, 0) << r.out;
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    // The mask drops the file type bits that stat also returns; 0700 leaves access to the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(r.out.find("can be written by other users"), std::string::npos) << r.out;

    fs::path open = root_ / "open";
    fs::create_directories(open);
    // Set explicitly, because the mode of a newly created folder is cut down by the umask and
    // might not be writable by others.
    fs::permissions(open, fs::perms::all);
    Result shared = run(base + open.string());
    // An open folder is reported but still used: the run ends with status 0.
    EXPECT_EQ(shared.status, 0) << shared.out;
    EXPECT_NE(shared.out.find("can be written by other users"), std::string::npos) << shared.out;
}

} // namespace

namespace lr {
namespace {

TEST_F(BadFiles, AFailedLastWriteSaysTheChangesAreLostAndTheRunFails) {
    // A file size limit of 0 with the signal ignored: every write into a file fails with
    // "File too large", as on a full disk, while the log still reaches the pipe.
    fs::path data = root_ / "data";
    // Limit and ignored signal are both inherited by the game the shell starts. Left at its
    // default the signal would kill the process at the first write; ignored, the write returns an
    // error that the game can report. The input script is not affected, since the test process
    // writes it before this shell exists.
    std::string command = std::string("ulimit -f 0; trap '' XFSZ; env HOME=") + root_.string() +
                          " LANERUSH_PREFS_KEY=" + kKeyHex + " " + LANERUSH_BINARY + " run " +
                          kLevel + " --frames 3 --data-dir " + data.string() + " --input " +
                          savingInput(root_).string();
    Result r = run(command);
    // The level itself played through, so the status is what tells a calling script that the save
    // was lost.
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("File too large; the last changes to the prefs could not be saved and "
                         "are lost"),
              std::string::npos)
        << r.out;
    // Not even an empty store may remain under the real name, where the next start would read it.
    EXPECT_FALSE(fs::exists(data / "prefs.json"));
}

} // namespace
} // namespace lr

namespace lr {
namespace {

// The input scripts of the two games: each makes the level save its own high score.
fs::path scoringInput(const fs::path& dir, int score) {
    // The score is part of the name, so the second game's script does not replace that of the
    // first, which is still running: 5000 goes to score5000.json and 9000 to score9000.json.
    fs::path p = dir / ("score" + std::to_string(score) + ".json");
    std::ofstream(p) << R"({"frames": [{"frame": 2, "set": {"UIManager.score": )" << score
                     << "}}]}";
    return p;
}

/// Whether some process holds the lock of the data folder.
bool folderHeld(const fs::path& data) {
    // Opened without O_CREAT, so that asking never creates the lock file; while it does not exist,
    // nobody holds the folder.
    int fd = ::open((data / "prefs.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // LOCK_NB makes the call return at once, and EWOULDBLOCK is the answer when another process
    // has the lock. If the lock is free this call takes it, and closing the descriptor gives it up
    // again.
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Reads the high score from disk by opening the store in the test process, with the key the games
// were given. Returns -1 when there is no such entry. What the store reports goes to `log`, which
// lets the caller check that an opening was silent.
int32_t savedHighscore(const fs::path& data, std::vector<std::string>& log) {
    PrefsOptions o;
    o.dataDir = data;
    o.keyHex = kKeyHex;
    PrefsStore store(o, [&](std::string_view l) { log.emplace_back(l); });
    return store.secureInt("Highscore").value_or(-1);
}

TEST_F(BadFiles, TwoGamesOnOneDataFolderLoseNoSaveAndNeverLeaveAnEmptyStore) {
    fs::path data = root_ / "data";
    // Also writes the input script for its score, as a side effect of building the command text.
    auto game = [&](int score, uint64_t frames) {
        return std::string("env HOME=") + root_.string() + " LANERUSH_PREFS_KEY=" + kKeyHex + " " +
               LANERUSH_BINARY + " run " + kLevel + " --log --frames " + std::to_string(frames) +
               " --data-dir " + data.string() + " --input " + scoringInput(root_, score).string();
    };
    // The first game saves 5000 and plays on until it is killed.
    fs::path firstLog = root_ / "first.log";
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // `exec` makes the shell turn into the game instead of starting it as a child. The id that
        // fork returned is then the game's own, which both the later kill and the process number
        // in the second game's message depend on. Output goes to a file, as nobody reads a pipe
        // from this process.
        std::string cmd = "exec " + game(5000, 100000000) + " >" + firstLog.string() + " 2>&1";
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until the first game holds the folder and its save is on disk (a bound, not a check).
    for (int i = 0; i < 3000 && !(folderHeld(data) && fs::exists(data / "prefs.json")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> log;
    // Read while the first game still holds the folder. If the wait above ran out, the test ends
    // here and shows that game's log.
    ASSERT_EQ(savedHighscore(data, log), 5000) << readFile(firstLog);
    log.clear(); // it said that the folder is held, as it is

    // The second game, meanwhile, plays from memory and says so in one line.
    Result second = run(game(9000, 3));
    // Being shut out of the folder is not an error: the second game plays on and ends normally.
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find("another game (process " + std::to_string(first) +
                              ") is using the data folder " + data.string() +
                              "; the game plays from memory and keeps none of its changes"),
              std::string::npos)
        << second.out;

    ::kill(first, SIGKILL);
    int status = 0;
    // Waiting does more than collect the process: once it has ended, its descriptors are closed
    // and the lock is free, so the next opening does not find the folder held.
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    // The frame count is large so that the first game outlasts everything above. Had it ended by
    // itself, its save could have come from an orderly exit and the test would not show that a
    // killed game keeps it.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the first game ended by itself\n" << readFile(firstLog);
    // The first game's save stands, whole, and nothing else is left in the folder.
    EXPECT_EQ(savedHighscore(data, log), 5000);
    // The log was cleared after the first reading, so an entry here comes from this opening: a
    // damaged store or a folder still held would be reported.
    EXPECT_TRUE(log.empty()) << log.front();
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_TRUE(e.path().filename() == "prefs.json" || e.path().filename() == "prefs.lock")
            << e.path();

    // Alone on the folder, the second game saves.
    Result again = run(game(9000, 3));
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out.find("another game"), std::string::npos) << again.out;
    // The same command that left 5000 in place while the folder was held now replaces it, so it
    // was the lock, not the score or the script, that kept the earlier change out.
    EXPECT_EQ(savedHighscore(data, log), 9000);
}

} // namespace
} // namespace lr
