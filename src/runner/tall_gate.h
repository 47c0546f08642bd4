#pragma once
// A gate whose calculation changes the runner's height (`Tall`) when it runs through.
#include "runner/calculation_gate.h"

class TallGate : public CalculationGate {
  protected:
    void Apply(Player& player) override;
};
