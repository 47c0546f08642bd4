/*
 * Places a road segment in the world: it feeds the scene's settings to the geometry, hands the
 * resulting mesh to the MeshFilter and sets the track elements along the centre line. CreateRoad
 * has to come before RefreshElements, which needs the new length and samples to place anything.
 * World queries take the geometry's local answer and apply the object's transform to it.
 */
#include "road/solid_road.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "road/group_element.h"
#include "road/lane_texture.h"

namespace RoadCreator {

ENGINE_REGISTER_COMPONENT(SolidRoad, "SolidRoad");

void SolidRoad::Visit(engine::FieldVisitor& v) {
    RoadPart::Visit(v);
    v.Field("smooth", geometry_.smooth);
    // Passes the visitor the same count and coordinate caps that BuildProblem tests; total length
    // and corner steps are tested only there.
    v.Field("points", geometry_.points, RoadGeometry::kMaxPoints, RoadGeometry::kMaxCoordinate);
    v.Field("thickness", geometry_.thickness);
}

void SolidRoad::OnCreate() {
    meshFilter = GetComponent<engine::MeshFilter>();
}

void SolidRoad::Init() {
    CreateRoad();
    RefreshElements();
    // Runs after placement, so an element's Init already sees the transform that RefreshElements
    // gave it.
    for (size_t i = 0; i < elements.size(); ++i)
        if (Element* e = elements[i]) e->Init();
    Initialized = true;
}

void SolidRoad::InitEditor() {
    CreateRoad();
    Initialized = true;
    RefreshElements();
}

void SolidRoad::CreateRoad() {
    if (geometry_.points.size() < 2)
        engine::Log::Warningf(
            "SolidRoad: {}: points: needs at least two control points, has {}; the segment "
            "stays empty",
            gameObject()->Path(), geometry_.points.size());
    // Only reports. CalculateEvenlySpacedPoints repeats the check itself and adds no samples, and
    // the steps below still run.
    if (const std::string problem = geometry_.BuildProblem(); !problem.empty())
        engine::Log::Errorf("SolidRoad: {}: points: {}; the segment stays empty", gameObject()->Path(),
                            problem);
    // Width is copied here and nowhere else, so a later change to it shows only after the next
    // CreateRoad.
    geometry_.width = Width;
    geometry_.CalculateEvenlySpacedPoints();
    // Built even without a MeshFilter: the orientation queries read the surface normals.
    engine::MeshPtr mesh = geometry_.CreateRoadMesh();
    // Tried again here in case OnCreate has not run yet or found no MeshFilter at the time.
    if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
    if (!meshFilter) {
        engine::Log::Warningf("SolidRoad: {}: no MeshFilter on the object; the segment is not drawn",
                              gameObject()->Path());
        return;
    }
    mesh->name = gameObject()->Name();
    meshFilter->sharedMesh = mesh;
    // Solid from this frame on: a runner placed on the segment moves before the next fixed step.
    if (auto* collider = GetComponent<engine::MeshCollider>()) collider->SyncToWorld();
    ApplySurfaceTexture();
}

void SolidRoad::ApplySurfaceTexture() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->materials.is_array() || renderer->materials.empty()) return;
    const nlohmann::json& surface = renderer->materials[0];
    if (!surface.is_object()) return;
    auto it = surface.find("procedural");
    // A material without the key is left as it is; a key with any value other than "lanes" is
    // reported and ignored.
    if (it == surface.end()) return;
    if (!it->is_string() || it->get<std::string>() != "lanes") {
        engine::Log::Errorf(
            "SolidRoad: {}: MeshRenderer.materials[0].procedural: unknown texture {} (known: \"lanes\")",
            gameObject()->Path(), it->dump());
        return;
    }
    // Before the renderer's own creation (a segment built by hand): build its materials now, so the
    // renderer keeps them instead of rebuilding them without the texture.
    if (renderer->sharedMaterials.empty())
        for (size_t i = 0; i < renderer->materials.size(); ++i)
            renderer->sharedMaterials.push_back(engine::MaterialFromJson(
                renderer->materials[i], gameObject()->Path() + ".materials[" + std::to_string(i) + "]"));
    // Entry 0 exists: materials is not empty, so the loop above adds at least one when the list
    // was empty. Length() is that of the centre line just built, which the mesh's v coordinate is
    // scaled to.
    renderer->sharedMaterials[0].texture = LaneTexture(Length());
}

void SolidRoad::RefreshElements() {
    const float length = Length();
    // Leaves before the list is cleared, so an empty segment keeps its previous elements, and the
    // division by length below never meets zero.
    if (length == 0.0f) return;
    // Groups go first, so that the search for elements sees whatever their Init has changed below
    // this object.
    for (GroupElement* group : gameObject()->GetComponentsInChildren<GroupElement>())
        group->Init();
    elements.clear();
    for (Element* e : gameObject()->GetComponentsInChildren<Element>())
        elements.push_back(e);
    for (size_t i = 0; i < elements.size(); ++i) {
        Element* e = elements[i];
        const float p = e->Position();
        // A negative position opts out: the element stays in the list and gets its Init, but keeps
        // the transform it has.
        if (p < 0.0f) continue;
        // On a segment of length 20, position 5 gives t = 0.25, and position 25 is held at 1, the
        // last sample.
        const float t = std::clamp(p / length, 0.0f, 1.0f);
        e->transform()->SetPosition(GetPointAtTime(t));
        e->transform()->SetRotation(GetDirectionAtTime(t));
    }
}

glm::vec3 SolidRoad::GetPointAtTime(float t) {
    // An empty segment answers with the world origin, not with its own object's position.
    if (geometry_.evenlySpacedPoints.empty()) return glm::vec3(0.0f);
    return transform()->TransformPoint(geometry_.GetLocalPointAtTime(t));
}

glm::quat SolidRoad::GetDirectionAtTime(float t) {
    glm::vec3 forward, up;
    geometry_.GetLocalDirectionAtTime(t, forward, up);
    // Both vectors are turned as directions, so the object's place in the world does not affect
    // the rotation.
    return engine::LookRotation(transform()->TransformDirection(forward),
                                transform()->TransformDirection(up));
}

glm::vec3 SolidRoad::EndPoint() const {
    return transform()->TransformPoint(geometry_.LocalEndPoint());
}

glm::vec3 SolidRoad::OutDirection() const {
    const engine::Transform* t = transform();
    return geometry_.OutDirection([t](const glm::vec3& p) { return t->TransformDirection(p); });
}

}  // namespace RoadCreator
