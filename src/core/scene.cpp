/*
 * Registers the empty base as a component under the name "Scene".
 */
#include "core/scene.h"

#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(Scene, "Scene");
