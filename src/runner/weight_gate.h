#pragma once
// A gate whose calculation changes the runner's girth (`Weight`) when it runs through.
#include "runner/calculation_gate.h"

class WeightGate : public CalculationGate {
  protected:
    void Apply(Player& player) override;
};
