#pragma once
// Car selection: six cars, the chosen one remembered in "car" and in the class-wide
// Selectcars.i; the chosen car sets how fast the road moves (Moveritems2.s).
#include <array>
#include <cstddef>
#include <cstdint>

#include "host/behaviour.h"

namespace lr {

/// Selectcars.i: the chosen car index 0 … 5.
struct SelectcarsState {
    static constexpr const char* stateName = "Selectcars";
    int32_t i = 0;
    static void describe(StateFields<SelectcarsState>& f) { f.field("i", &SelectcarsState::i); }
};

inline constexpr size_t kCarCount = 6;
/// Road step per frame of each car (the single-precision floats nearest to these decimals).
/// Negative: the road objects move along the parent's −y axis; car 2 is the fastest.
inline constexpr std::array<float, kCarCount> kCarSteps{-0.016f, -0.1f,   -0.16f,
                                                        -0.026f, -0.076f, -0.036f};

/// A stored or chosen car index that names one of the six cars.
inline bool isCar(int32_t k) { return k >= 0 && k < static_cast<int32_t>(kCarCount); }

/// The car selection screen: shows the chosen car's model and button and applies its step.
class Selectcars : public Behaviour {
  public:
    /// `car1` … `car6`: the models of cars 0 … 5.
    std::array<SceneObject, kCarCount> car;
    /// `btn1` … `btn6`: the buttons of cars 0 … 5; only the chosen car's is shown.
    std::array<SceneObject, kCarCount> btn;
    int32_t shownum = 0; ///< copy of Selectcars.i, refreshed on every tick

    static void describe(TypeBuilder<Selectcars>& t);
    void begin() override;
    void tick() override;

  private:
    bool showModel(size_t k);
};

/// The screen's controls: chooseCar0 … chooseCar5 choose car k at once.
class Selectcars5 : public Behaviour {
  public:
    static void describe(TypeBuilder<Selectcars5>& t);
    void begin() override;
    /// Selectcars.i = k and "car" = k; Selectcars shows the model from its next tick, and the
    /// button and the step from its next begin.
    void chooseCar(int32_t k);
};

} // namespace lr
