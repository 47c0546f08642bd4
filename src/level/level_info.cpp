/*
 * Registers the type by name; its fields are visited in the header.
 */
#include "level/level_info.h"

#include "platform/engine/type_registry.h"

namespace RoadCreator {
ENGINE_REGISTER_COMPONENT(LevelInfo, "LevelInfo");
}  // namespace RoadCreator
