// The scene loader names the file, the object path and the field of every problem, and never
// leaves a half-loaded scene.
#include <gtest/gtest.h>

#include "host/scene_loader.h"
#include "test_support.h"

namespace lr {
namespace {

using nlohmann::json;

// A behaviour with one field of each kind the loader reads.
class Probe : public Behaviour {
  public:
    // Whole numbers only: the cases below give it "three" and 2.5, and both must be refused.
    int32_t heart = 0;
    float speed = 1;
    std::string key;
    SceneObject gameover, winner, star1, star2;
    std::vector<SceneObject> cars;
    // The names given here are the keys a scene may use, which is why "hearts" is an unknown field
    // while "heart" is known.
    static void describe(TypeBuilder<Probe>& t) {
        t.field("heart", &Probe::heart).field("speed", &Probe::speed).field("key", &Probe::key);
        t.field("gameover", &Probe::gameover)
            .field("winner", &Probe::winner)
            .field("star1", &Probe::star1);
        t.field("star2", &Probe::star2);
        t.field("cars", &Probe::cars);
        // Registered so that a button can name a real op; in the button case the missing target is
        // then what is wrong.
        t.op("go", &Probe::go);
    }
    void go() {}
};

// A function-local static, built once, so the address passed to each fixture stays good.
const Registry& probeRegistry() {
    static const Registry r = [] {
        Registry reg;
        reg.add<Probe>("Probe");
        return reg;
    }();
    return r;
}

class LoaderTest : public test::GameFixture {
  protected:
    LoaderTest() : GameFixture(&probeRegistry()) {}
    // Expects the load to fail and returns the message. EXPECT_FALSE does not stop the test, so a
    // load that wrongly succeeds still returns whatever err holds. The name "bad.json" is the one
    // the messages must repeat.
    std::string loadError(const std::string& text) {
        std::string err;
        EXPECT_FALSE(game().loadSceneText(text, "bad.json", &err));
        return err;
    }
    // dump() writes the scene on one line, so tests that check lines and columns pass their own
    // text instead. A bare string literal would fit both overloads equally well, hence the
    // std::string(...) around literals.
    std::string loadError(const json& j) { return loadError(j.dump()); }
};

// mustMention holds pieces that must all appear somewhere in the message, so the wording around
// them is free to change; `what` just labels a failure.
struct BadScene {
    const char* what;
    json scene;
    std::vector<std::string> mustMention;
};

// Wraps one object in a scene named "s". json::array is spelled out because nlohmann::json reads a
// braced list of pairs that start with a string as an object, not an array.
json withObject(json o) { return {{"name", "s"}, {"objects", json::array({std::move(o)})}}; }

TEST_F(LoaderTest, EveryKindOfBadDataIsNamedWithFileObjectAndField) {
    // Parts of a case that are not under test are kept valid, so that the message can be about the
    // one fault: the follow with a single factor number targets ".", its own object, and the
    // axisValue of -2 sits on an axis with an accepted name.
    std::vector<BadScene> cases = {
        {"unknown behaviour",
         withObject({{"name", "Car"}, {"behaviours", json::array({{{"type", "NoSuchThing"}}})}}),
         {"bad.json", "\"Car\"", "unknown behaviour \"NoSuchThing\""}},
        {"unknown field",
         withObject(
             {{"name", "Car"}, {"behaviours", json::array({{{"type", "Probe"}, {"hearts", 3}}})}}),
         {"\"Car\"", "Probe", "unknown field \"hearts\""}},
        {"wrong type",
         withObject({{"name", "Car"},
                     {"behaviours", json::array({{{"type", "Probe"}, {"heart", "three"}}})}}),
         {"\"Car\"", "Probe.heart", "whole number"}},
        {"dangling reference",
         withObject(
             {{"name", "Car"},
              {"behaviours", json::array({{{"type", "Probe"}, {"gameover", "Canvas/Missing"}}})}}),
         {"\"Car\"", "Probe.gameover", "no object \"Canvas/Missing\""}},
        {"nested path",
         withObject({{"name", "Road"},
                     {"children", json::array({{{"name", "Lane"}, {"position", "up"}}})}}),
         {"\"Road/Lane\"", "position"}},
        {"unknown object key",
         withObject({{"name", "Car"}, {"colour", {1, 0, 0}}}),
         {"\"Car\"", "unknown key \"colour\""}},
        {"bad body type",
         withObject({{"name", "Car"}, {"body", {{"type", "floppy"}}}}),
         {"\"Car\"", "body.type"}},
        {"button to nowhere",
         withObject({{"name", "B"},
                     {"button",
                      {{"onPress",
                        json::array({{{"target", "X"}, {"behaviour", "Probe"}, {"op", "go"}}})}}}}),
         {"\"B\"", "no object \"X\""}},
        {"button holding no axis the input has",
         withObject(
             {{"name", "B"}, {"button", {{"onPress", json::array()}, {"axis", "Sideways"}}}}),
         {"\"B\"", "button.axis"}},
        {"button axis value past full",
         withObject(
             {{"name", "B"},
              {"button", {{"onPress", json::array()}, {"axis", "Horizontal"}, {"axisValue", -2}}}}),
         {"\"B\"", "button.axisValue", "from -1 to 1"}},
        {"follow to nowhere",
         withObject({{"name", "Knob"}, {"follow", {{"target", "Pin"}}}}),
         {"\"Knob\"", "follow: no object \"Pin\""}},
        {"follow without a target",
         withObject({{"name", "Knob"}, {"follow", {{"factor", {-1, 0}}}}}),
         {"\"Knob\"", "follow.target"}},
        {"follow factor of one number",
         withObject({{"name", "Knob"}, {"follow", {{"target", "."}, {"factor", {-1}}}}}),
         {"\"Knob\"", "follow.factor"}},
        {"missing name", json{{"objects", json::array()}}, {"bad.json", "\"name\""}},
        {"template list entry to nowhere",
         withObject({{"name", "S"},
                     {"behaviours",
                      json::array({{{"type", "Probe"}, {"cars", json::array({"@Nope"})}}})}}),
         {"\"S\"", "Probe.cars", "no object \"@Nope\""}},
        {"float for an int",
         withObject(
             {{"name", "S"}, {"behaviours", json::array({{{"type", "Probe"}, {"heart", 2.5}}})}}),
         {"Probe.heart"}},
    };
    // The checks are EXPECT, not ASSERT, so one bad case does not hide the ones after it.
    for (auto& c : cases) {
        std::string err = loadError(c.scene);
        for (auto& m : c.mustMention)
            EXPECT_NE(err.find(m), std::string::npos) << c.what << ": " << err;
    }
}

TEST_F(LoaderTest, MalformedJsonGivesLineAndColumn) {
    // The second "name" has no value, and the brace where the reader stops is on the third line,
    // hence "bad.json:3:". The column is left open.
    std::string err =
        loadError(std::string("{\n  \"name\": \"s\",\n  \"objects\": [ { \"name\": } ]\n}"));
    EXPECT_NE(err.find("bad.json:3:"), std::string::npos) << err;
    EXPECT_NE(err.find("malformed JSON"), std::string::npos) << err;
}

// Each problem stands where an editor jumps to it: a key's problem at the key, an object's at
// its opening brace, a key the object lacks at the object.
TEST_F(LoaderTest, ProblemsArePlacedAtTheirLineAndColumn) {
    const std::string scene = R"({
  "name": "s",
  "objects": [
    { "name": "Car",
      "sprite": { "colour": [2, 0, 0] },
      "behaviours": [ { "type": "Probe", "hearts": 3 } ] },
    { "name": "Road", "children": [
        { "name": "Lane", "position": "up" } ] },
    { "tag": "nameless", "follow": { "factor": [1, 1] } }
  ],
  "templates": { "Bus": { "wheels": 4 } }
})";
    // The whole message is compared: one load reports all six problems, one to a line, in the
    // order of the text. An object without a name goes by its index from 0, so the third is "#2",
    // and a template goes by "@" and its key. The missing follow.target is placed at the "follow"
    // key, column 26, because there is no target key to point at.
    EXPECT_EQ(loadError(scene),
              "bad.json:5:19: error: object \"Car\": sprite.colour must hold numbers from 0 to 1\n"
              "bad.json:6:42: error: object \"Car\": Probe: unknown field \"hearts\"\n"
              "bad.json:8:27: error: object \"Road/Lane\": \"position\" must be [x, y] or "
              "[x, y, z]\n"
              "bad.json:9:5: error: object \"#2\": missing \"name\"\n"
              "bad.json:9:26: error: object \"#2\": follow.target must be a text\n"
              "bad.json:11:27: error: object \"@Bus\": unknown key \"wheels\"");
}

// A key with "/" or "~" in it is written escaped in the problem's pointer and still found in
// the text: the problem stands at that key, not at the object around it.
TEST_F(LoaderTest, AProblemAtAKeyWithSlashOrTildeStandsAtTheKey) {
    // In a JSON pointer "~" is written "~0" and "/" is written "~1", so the last key becomes
    // "~0~1e~1~0" and has to be turned back before it can be matched in the text.
    const std::string scene = R"({
  "name": "s",
  "objects": [
    { "name": "Car", "a/b": 1, "c~d": 2, "~/e/~": 3 }
  ]
})";
    // The message quotes the keys as the scene has them, not in their escaped form.
    EXPECT_EQ(loadError(scene), "bad.json:4:22: error: object \"Car\": unknown key \"a/b\"\n"
                                "bad.json:4:32: error: object \"Car\": unknown key \"c~d\"\n"
                                "bad.json:4:42: error: object \"Car\": unknown key \"~/e/~\"");
}

TEST_F(LoaderTest, AFailedLoadLeavesTheCurrentSceneWhole) {
    load(withObject({{"name", "Keep"}}));
    // This handle is taken before the failing loads. If one of them had cleared or rebuilt the
    // scene, it would no longer be valid.
    SceneObject keep = obj("Keep");
    // The returned message is ignored here; what counts is that the load is refused and leaves no
    // "New" behind.
    loadError(withObject({{"name", "New"}, {"behaviours", json::array({{{"type", "Nope"}}})}}));
    EXPECT_TRUE(keep.valid());
    EXPECT_EQ(game().sceneName(), "s");
    EXPECT_FALSE(obj("New"));
    // Garbage of every kind is refused without a crash.
    for (const char* text :
         {"", "null", "[]", "{\"name\": 5}", "{\"name\":\"x\",\"objects\":{}}",
          "{\"name\":\"x\",\"objects\":[5]}", "{\"name\":\"x\",\"templates\":[]}"})
        loadError(std::string(text));
    // Checked again after the garbage texts, which range from no text at all to valid JSON of the
    // wrong shape.
    EXPECT_TRUE(keep.valid());
}

TEST_F(LoaderTest, ReferencesResolveByPathRelativePathAndTemplate) {
    // The references are written on Canvas/Hud: "../Over" goes up to Canvas and down to its other
    // child, "Canvas/Over" starts from the top of the scene, "." is Hud itself and ".." is Canvas.
    json scene = {
        {"name", "refs"},
        {"objects",
         json::array(
             {{{"name", "Canvas"},
               {"children", json::array({{{"name", "Over"}},
                                         {{"name", "Hud"},
                                          {"behaviours", json::array({{{"type", "Probe"},
                                                                       {"gameover", "../Over"},
                                                                       {"winner", "Canvas/Over"},
                                                                       {"star1", "."},
                                                                       {"star2", ".."}}})}}})}}})}};
    load(scene);
    auto* ui = game().find("Canvas/Hud").behaviour("Probe");
    ASSERT_NE(ui, nullptr);
    const auto& t = ui->type();
    // Reads a field of the live behaviour through its type description. The cast is right only for
    // fields declared as SceneObject, and the name must be a registered one, as the result of
    // field() is used unchecked.
    auto ref = [&](const char* f) { return *static_cast<SceneObject*>(t.field(f)->access(*ui)); };
    EXPECT_EQ(ref("gameover"), obj("Canvas/Over"));
    EXPECT_EQ(ref("winner"), obj("Canvas/Over"));
    EXPECT_EQ(ref("star1"), obj("Canvas/Hud"));
    EXPECT_EQ(ref("star2"), obj("Canvas"));
}

// A tied position follows its target at the end of every frame, copies of a template follow
// their own copy of the target, and a removed target leaves the follower where it was.
TEST_F(LoaderTest, AFollowerTakesItsTargetsPositionScaledAndOffsetEveryFrame) {
    // Pin must stay the first child and Knob the second, since the copy's children are fetched by
    // index below. The target is the relative "../Pin", so the same data works under Stick and in
    // the template.
    auto pair = [](const std::string& name) {
        return json{
            {"name", name},
            {"children",
             json::array(
                 {{{"name", "Pin"}, {"position", {1, 2}}},
                  {{"name", "Knob"},
                   {"position", {0, 0, 3}},
                   {"follow",
                    {{"target", "../Pin"}, {"factor", {-1, 0}}, {"offset", {0.5, -4}}}}}})}};
    };
    json scene = {{"name", "follow"},
                  {"objects", json::array({pair("Stick")})},
                  {"templates", {{"Spare", pair("Spare")}}}};
    load(scene);
    run();
    // Pin is at (1, 2): x is 1 × -1 + 0.5 = -0.5, and y is 2 × 0 - 4 = -4. Knob's own z of 3 is
    // left alone.
    EXPECT_EQ(obj("Stick/Knob").position(), vec3(-0.5f, -4, 3)) << "z is kept";
    // x becomes -2 × -1 + 0.5 = 2.5, while the factor of 0 keeps y at -4 although Pin's y is now
    // 7.
    obj("Stick/Pin").setPosition({-2, 7, 0});
    run();
    EXPECT_EQ(obj("Stick/Knob").position(), vec3(2.5f, -4, 3));

    SceneObject copy = game().spawn(obj("@Spare"), {10, 0, 0}, quat(1, 0, 0, 0), {});
    ASSERT_TRUE(copy);
    // x becomes 3 × -1 + 0.5 = -2.5. The copy was spawned at x = 10 and that adds nothing, so the
    // tie works on the positions that position() returns, not on offsets from the parent.
    copy.child(0).setPosition({3, 3, 0});
    run();
    EXPECT_EQ(copy.child(1).position(), vec3(-2.5f, -4, 3)) << "the copy follows its own pin";
    EXPECT_EQ(obj("Stick/Knob").position(), vec3(2.5f, -4, 3));

    game().remove(obj("Stick/Pin"));
    // Two frames, so that Knob is also seen after a frame that began without its target.
    run(2);
    EXPECT_EQ(obj("Stick/Knob").position(), vec3(2.5f, -4, 3));
}

} // namespace
} // namespace lr
