/*
 * Turns on the object whose index equals the theme and turns off the others.
 */
#include "road/environment_part.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"

namespace RoadCreator {

ENGINE_REGISTER_COMPONENT(EnvironmentPart, "EnvironmentPart");

void EnvironmentPart::ActiveTheme(EnvironmentTheme theme) {
    // A negative value wraps to a huge index and so matches no entry.
    const auto shown = static_cast<size_t>(static_cast<int32_t>(theme));
    for (size_t i = 0; i < themes.size(); ++i)
        if (engine::GameObject* g = themes[i]) g->SetActive(i == shown);
}

}  // namespace RoadCreator
