#pragma once
// The end of the boss's flight on the result of a won level: how far it flew and the best flight
// kept so far, or that this one is the new best. Formats are screen data ({0} the distance, {1}
// the best, in whole units); nothing shows when no flight landed.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Text;
}

class FlightReadout : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> text;
    std::string format = "FLIGHT {0} m   BEST {1} m";
    std::string newBestFormat = "FLIGHT {0} m   NEW BEST!";

    // The readout for a flight of `distance` after a best of `bestBefore` (units); empty for none.
    std::string Readout(float distance, float bestBefore) const;

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
};
