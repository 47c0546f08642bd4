/*
 * Works out the combined opacity, interaction and pointer blocking of the canvas groups from an
 * object up to the root. Each query starts at a neutral value and folds in one field per enabled
 * group, reading the live parent chain with nothing cached. A null object, or a chain without
 * groups, therefore gives 1 or true.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup");

void CanvasGroup::Visit(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("ignoreParentGroups", ignoreParentGroups);
}

namespace {
// Calls f on each enabled group from the object upward, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject* object, F&& f) {
    for (const GameObject* g = object; g; g = g->Parent()) {
        bool stop = false;
        for (CanvasGroup* group : g->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            f(*group);
            stop |= group->ignoreParentGroups;
        }
        // Tested after the inner loop so that other groups on the same object still count,
        // whatever their order.
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject* object) {
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on &= g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on &= g.blocksRaycasts; });
    return on;
}

}  // namespace engine
