/*
 * Keeps the chosen car in step between the shared index, the stored "car" value and the models on
 * screen. The buttons write the index and the stored value at once, and the garage's tick reads
 * the index and shows that car's model. Both begins load the stored value into the index, so it
 * does not matter which of them runs first. The button and the road step are set only in the
 * garage's begin.
 */
#include "menus/car_select.h"

#include "core/progress_keys.h"
#include "host/game.h"
#include "host/prefs.h"
#include "menus/menu_common.h"
#include "world/world_state.h"

namespace lr {

using menus::numbered;
using menus::setShown;

void Selectcars::describe(TypeBuilder<Selectcars>& t) {
    t.about("The garage: at its start it shows the stored car's model and button and sets the road "
            "speed `Moveritems2.s` for it (car 1 to 6: -0.016, -0.1, -0.16, -0.026, -0.076, -0.036 "
            "a frame); every frame it shows the model of the chosen car and stores the choice.")
        .readsShared({"Selectcars.i"})
        .writesShared({"Selectcars.i", "Moveritems2.s"})
        .readsKeys({"car"})
        .writesKeys({"car"});
    // Field names count from 1 and the array from 0. The getter captures k by value because it
    // outlives this loop.
    for (size_t k = 0; k < kCarCount; ++k)
        t.fieldAt(
            numbered("car", k + 1), [k](Selectcars& s) -> SceneObject& { return s.car[k]; },
            "model of car N, shown while it is the chosen car");
    for (size_t k = 0; k < kCarCount; ++k)
        t.fieldAt(
            numbered("btn", k + 1), [k](Selectcars& s) -> SceneObject& { return s.btn[k]; },
            "button of car N; only the stored car's is shown at the start");
    t.field("shownum", &Selectcars::shownum,
            "copy of the chosen car index (0 to 5), refreshed every frame");
}

void Selectcars::begin() {
    const int32_t stored = securePrefs().getInt(keys::kCar);
    // An index outside 0 to 5 leaves the shared choice, the models and the road step as they were.
    if (!isCar(stored)) return;
    const auto k = static_cast<size_t>(stored);
    shared<SelectcarsState>().i = stored;
    if (!setShown(car[k], true)) return;
    // Set only once the chosen model is shown; stored index 2, for example, gives -0.16 a frame.
    shared<Moveritems2State>().s = kCarSteps[k];
    for (size_t j = 0; j < kCarCount; ++j)
        if (j != k && !setShown(car[j], false)) return;
    menus::showOnly(btn, k);
}

void Selectcars::tick() {
    const int32_t chosen = shared<SelectcarsState>().i;
    // Copied before the range check, so it mirrors even an index that names no car.
    shownum = chosen;
    if (!isCar(chosen)) return;
    // The choice is stored only after its model could be shown.
    if (!showModel(static_cast<size_t>(chosen))) return;
    securePrefs().setInt(keys::kCar, chosen);
}

bool Selectcars::showModel(size_t k) { return menus::showOnly(car, k); }

void Selectcars5::describe(TypeBuilder<Selectcars5>& t) {
    t.about(
         "The garage's car buttons: `chooseCarK` chooses car K + 1 (0 is the first car) and stores "
         "it; `Selectcars` shows it from the next frame, and the road speed follows at its next "
         "start.")
        .writesShared({"Selectcars.i"})
        .readsKeys({"car"})
        .writesKeys({"car"});
    // Operation names count from 0 but their descriptions from 1: chooseCar2 reads "choose car 3".
    for (int32_t k = 0; k < static_cast<int32_t>(kCarCount); ++k)
        t.opFn(
            numbered("chooseCar", static_cast<size_t>(k)), [k](Selectcars5& s) { s.chooseCar(k); },
            "choose car " + std::to_string(k + 1));
}

void Selectcars5::begin() {
    const int32_t stored = securePrefs().getInt(keys::kCar);
    if (isCar(stored)) shared<SelectcarsState>().i = stored;
}

// Expects k from 0 to 5, as the operations above pass it.
void Selectcars5::chooseCar(int32_t k) {
    shared<SelectcarsState>().i = k;
    securePrefs().setInt(keys::kCar, k);
}

} // namespace lr
