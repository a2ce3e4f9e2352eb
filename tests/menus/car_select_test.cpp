// The car selection screen: the stored car decides the model and button shown and the road
// step; a choice shows the model at once and the rest from the next start of the screen.
#include <string>
#include <vector>

#include "core/progress_keys.h"
#include "host/prefs.h"
#include "menu_fixture.h"
#include "menus/car_select.h"
#include "world/world_state.h"

namespace lr::test {
namespace {

using nlohmann::json;

// Car1 … Car6 and Btn1 … Btn6, all shown, with Selectcars and Selectcars5 on "Screen".
json carScene() {
    json children = json::array();
    json select = {{"type", "Selectcars"}};
    for (int k = 1; k <= 6; ++k) {
        const std::string id = std::to_string(k);
        children.push_back(uiObject("Car" + id));
        children.push_back(uiButton("Btn" + id));
        select["car" + id] = "Canvas/Car" + id;
        select["btn" + id] = "Canvas/Btn" + id;
    }
    children.push_back({{"name", "Screen"}, {"behaviours", {select, {{"type", "Selectcars5"}}}}});
    return canvasScene("selectcar", children);
}

class CarSelect : public MenuFixture {
  protected:
    /// Which of the six objects named `stem`1 … `stem`6 are shown.
    std::vector<bool> row(const std::string& stem) {
        std::vector<bool> v;
        for (int k = 1; k <= 6; ++k)
            v.push_back(shown("Canvas/" + stem + std::to_string(k)));
        return v;
    }
    static std::vector<bool> only(int k) {
        std::vector<bool> v(6, false);
        v[static_cast<size_t>(k)] = true;
        return v;
    }
    float roadStep() { return game().shared<Moveritems2State>().s; }
    int32_t chosen() { return game().shared<SelectcarsState>().i; }
};

struct StoredCarCase {
    const char* name;
    bool stored;
    int32_t car;
    int model;  // model shown after the first frame
    int button; // button shown after the first frame; -1: the scene's look is left alone
    float step;
};

class StoredCar : public CarSelect, public ::testing::WithParamInterface<StoredCarCase> {};

TEST_P(StoredCar, BeginAppliesTheStoredCar) {
    const StoredCarCase& c = GetParam();
    makeGame();
    if (c.stored) game().securePrefs().setInt(keys::kCar, c.car);
    load(carScene());
    run(1, kDt);
    EXPECT_EQ(row("Car"), only(c.model));
    EXPECT_EQ(row("Btn"), c.button < 0 ? std::vector<bool>(6, true) : only(c.button));
    EXPECT_EQ(roadStep(), c.step);
    EXPECT_EQ(obj("Canvas/Screen").get<Selectcars>()->shownum, c.model);
    EXPECT_EQ(game().securePrefs().getInt(keys::kCar), c.model) << "the tick writes the car shown";
}

INSTANTIATE_TEST_SUITE_P(
    Menus, StoredCar,
    ::testing::Values(StoredCarCase{"firstStart", false, 0, 0, 0, -0.016f},
                      StoredCarCase{"car2", true, 2, 2, 2, -0.16f},
                      StoredCarCase{"car5", true, 5, 5, 5, -0.036f},
                      // Begin changes nothing; the tick still shows Selectcars.i (0).
                      StoredCarCase{"outOfRange", true, 6, 0, -1, 0},
                      StoredCarCase{"negative", true, -1, 0, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarSelect, ChooseCarShowsTheModelNextFrameAndTheRestAtTheNextBegin) {
    load(carScene());
    run(1, kDt);
    call("Canvas/Screen", "Selectcars5", {"chooseCar4"});
    EXPECT_EQ(chosen(), 4);
    EXPECT_EQ(game().securePrefs().getInt(keys::kCar), 4);
    EXPECT_EQ(row("Car"), only(4));
    EXPECT_EQ(row("Btn"), only(0)) << "the buttons wait for the next begin";
    EXPECT_EQ(roadStep(), -0.016f) << "so does the step";

    load(carScene());
    run(1, kDt);
    EXPECT_EQ(row("Btn"), only(4));
    EXPECT_EQ(roadStep(), -0.076f);
}

TEST_F(CarSelect, StepStaysAcrossScenesWithoutTheScreen) {
    makeGame();
    game().securePrefs().setInt(keys::kCar, 1);
    load(carScene());
    run(1, kDt);
    load(canvasScene("level4", json::array()));
    run(5, kDt);
    EXPECT_EQ(roadStep(), -0.1f);
    EXPECT_EQ(chosen(), 1);
}

TEST_F(CarSelect, Selectcars5AloneReadsTheStoredCar) {
    makeGame();
    game().securePrefs().setInt(keys::kCar, 3);
    load(
        canvasScene("cars", {{{"name", "Controls"}, {"behaviours", {{{"type", "Selectcars5"}}}}}}));
    run(1, kDt);
    EXPECT_EQ(chosen(), 3);
    EXPECT_EQ(roadStep(), 0.0f) << "only Selectcars applies the step";
}

} // namespace
} // namespace lr::test
