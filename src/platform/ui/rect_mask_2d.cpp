/*
 * Registers the mask component, which adds no fields of its own.
 */
#include "platform/ui/rect_mask_2d.h"

#include "platform/engine/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectMask2D, "RectMask2D");

}  // namespace engine
