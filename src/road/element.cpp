/*
 * Finds the group and road an element belongs to, then turns its distance into a fraction of the
 * road's length and places it there.
 */
#include "road/element.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "road/group_element.h"
#include "road/solid_road.h"

namespace RoadCreator {

float Element::Position() const {
    const GroupElement* group = groupElement.Get();
    return group ? position + group->Position() : position;
}

void Element::UpdatePosition() {
    if (position < 0.0f) return;
    engine::GameObject* parent = gameObject()->Parent();
    groupElement = parent ? parent->GetComponent<GroupElement>() : nullptr;
    engine::GameObject* from = groupElement ? parent : gameObject();
    groupPath = from->GetComponentInParent<SolidRoad>();

    SolidRoad* road = groupPath.Get();
    if (!road || !road->Initialized || lastPosition == position) return;
    const float length = road->Length();
    // Position() adds the group's distance: 10 in a group at 20, on a road of length 120, gives
    // 0.25. A road without length puts the element at its start.
    const float t = length != 0.0f ? std::clamp(Position() / length, 0.0f, 1.0f) : 0.0f;
    transform()->SetPosition(road->GetPointAtTime(t));
    transform()->SetRotation(road->GetDirectionAtTime(t));
    lastPosition = position;
}

}  // namespace RoadCreator
