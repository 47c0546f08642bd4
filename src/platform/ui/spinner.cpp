/*
 * Registers a component that adds a small rotation to its object on each update.
 */
#include "platform/ui/spinner.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Spinner, "Spinner");

void Spinner::OnUpdate() {
    float step = degreesPerSecond * Time::UnscaledDeltaTime();
    // Multiplying on the right turns about the object's own z axis; normalizing stops rounding
    // error from building up.
    transform()->localRotation =
        glm::normalize(transform()->localRotation * glm::angleAxis(glm::radians(step), glm::vec3(0, 0, 1)));
}

}  // namespace engine
