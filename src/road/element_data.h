#pragma once
// A distance paired with an element.
#include "platform/engine/object.h"
#include "road/element.h"

namespace RoadCreator {

struct ElementData {
    float position = 0.0f;
    engine::Ref<Element> element;
};

}  // namespace RoadCreator
