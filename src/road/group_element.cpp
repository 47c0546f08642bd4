/*
 * Both methods search the elements from this object down: one updates each in the order found, the
 * other takes the position of the last found.
 */
#include "road/group_element.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"

namespace RoadCreator {

ENGINE_REGISTER_COMPONENT(GroupElement, "GroupElement");

void GroupElement::Init() {
    for (Element* e : gameObject()->GetComponentsInChildren<Element>())
        e->UpdatePosition();
}

float GroupElement::GetLength() const {
    const auto all = gameObject()->GetComponentsInChildren<Element>();
    return all.empty() ? Position() : all.back()->Position();
}

}  // namespace RoadCreator
