/*
 * Copies one fade setting into the materials of the mesh renderers below an object. The fields are
 * only read when Apply runs, at start or on a direct call, so a later change to them shows after
 * another Apply.
 */
#include "platform/render/see_through.h"

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SeeThrough, "SeeThrough");

namespace {
void Fade(std::vector<Material>& materials, float alpha, glm::vec2 band) {
    for (Material& m : materials) {
        if (m.text) continue;  // labels over the body stay readable
        m.seeThroughAlpha = alpha;
        m.seeThroughBand = band;
    }
}
}  // namespace

void SeeThrough::Visit(FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("alpha", alpha, 0.0f, 1.0f);
    v.Field("from", from, 0.0f, 1.0f);
    v.Field("to", to, 0.0f, 1.0f);
}

void SeeThrough::OnStart() {
    Apply();
}

// Overwrites the earlier values instead of scaling them, so repeated calls do not add up.
void SeeThrough::Apply() {
    const glm::vec2 band{from, to};
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
        Fade(r->sharedMaterials, alpha, band);
    for (SkinnedMeshRenderer* r : gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>(true))
        Fade(r->sharedMaterials, alpha, band);
}

}  // namespace engine
