/*
 * Rewrites the label each time the object is enabled, from the finish line's flight figures; a
 * distance of zero or less blanks it.
 */
#include "meta/flight_readout.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "runner/finish_line.h"

ENGINE_REGISTER_COMPONENT(FlightReadout, "FlightReadout");

void FlightReadout::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("text", text);
    v.Field("format", format);
    v.Field("newBestFormat", newBestFormat);
}

std::string FlightReadout::Readout(float distance, float bestBefore) const {
    if (distance <= 0.0f) return {};
    const long flown = std::lround(distance);
    // The best includes this flight: 120 after a best of 90 passes 120 for both arguments.
    const long best = std::lround(std::max(distance, bestBefore));
    try {
        // The unrounded values are compared, so 100.4 beats 100.2 though both print as 100. The
        // formats are run-time data, so a bad one such as {2} throws here and ends as an empty
        // text.
        return fmt::format(fmt::runtime(distance > bestBefore ? newBestFormat : format), flown, best);
    } catch (const fmt::format_error& e) {
        engine::Log::Errorf("FlightReadout: {}: format: {}", gameObject() ? gameObject()->Path() : "",
                            e.what());
        return {};
    }
}

void FlightReadout::OnEnable() {
    if (engine::Text* t = text.Get()) t->text = Readout(FinishLine::BossDistance(), FinishLine::BestBefore());
}
