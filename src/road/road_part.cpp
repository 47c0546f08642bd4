/*
 * Names a segment's common fields for a visitor and switches the environment objects below it on
 * or off.
 */
#include "road/road_part.h"

#include "platform/engine/game_object.h"
#include "road/environment_part.h"

namespace RoadCreator {

void RoadPart::Visit(engine::FieldVisitor& v) {
    v.Field("Width", Width);
    v.Field("Backward", Backward);
    v.Field("Next", Next);
}

void RoadPart::SetActiveEnvironment(bool _active) {
    // The true argument also finds inactive parts; without it a hidden environment could not be
    // shown again.
    for (EnvironmentPart* part : gameObject()->GetComponentsInChildren<EnvironmentPart>(true))
        part->gameObject()->SetActive(_active);
}

}  // namespace RoadCreator
