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
    for (size_t k = 0; k < kCarCount; ++k)
        t.fieldAt(numbered("car", k + 1), [k](Selectcars& s) -> SceneObject& { return s.car[k]; });
    for (size_t k = 0; k < kCarCount; ++k)
        t.fieldAt(numbered("btn", k + 1), [k](Selectcars& s) -> SceneObject& { return s.btn[k]; });
    t.field("shownum", &Selectcars::shownum);
}

void Selectcars::begin() {
    const int32_t stored = securePrefs().getInt(keys::kCar);
    if (!isCar(stored)) return;
    const auto k = static_cast<size_t>(stored);
    shared<SelectcarsState>().i = stored;
    if (!setShown(car[k], true)) return;
    shared<Moveritems2State>().s = kCarSteps[k];
    for (size_t j = 0; j < kCarCount; ++j)
        if (j != k && !setShown(car[j], false)) return;
    menus::showOnly(btn, k);
}

void Selectcars::tick() {
    const int32_t chosen = shared<SelectcarsState>().i;
    shownum = chosen;
    if (!isCar(chosen)) return;
    if (!showModel(static_cast<size_t>(chosen))) return;
    securePrefs().setInt(keys::kCar, chosen);
}

bool Selectcars::showModel(size_t k) { return menus::showOnly(car, k); }

void Selectcars5::describe(TypeBuilder<Selectcars5>& t) {
    for (int32_t k = 0; k < static_cast<int32_t>(kCarCount); ++k)
        t.opFn(numbered("chooseCar", static_cast<size_t>(k)),
               [k](Selectcars5& s) { s.chooseCar(k); });
}

void Selectcars5::begin() {
    const int32_t stored = securePrefs().getInt(keys::kCar);
    if (isCar(stored)) shared<SelectcarsState>().i = stored;
}

void Selectcars5::chooseCar(int32_t k) {
    shared<SelectcarsState>().i = k;
    securePrefs().setInt(keys::kCar, k);
}

} // namespace lr
