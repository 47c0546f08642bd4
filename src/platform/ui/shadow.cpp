/*
 * Registers the Shadow component and exposes its colour and offset to field visitors.
 */
#include "platform/ui/shadow.h"

#include "platform/engine/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Shadow, "Shadow");

void Shadow::Visit(FieldVisitor& v) {
    v.Field("effectColor", effectColor);
    v.Field("effectDistance", effectDistance);
}

}  // namespace engine
