#pragma once
// The concrete road segment: control points in its own coordinates in, a centre line, a slab
// mesh for its MeshFilter and world position / orientation queries out. Init also places the
// track elements below it.
//
// Lane markings: when the scene's material for submesh 0 (the driving surface) on the object's
// MeshRenderer carries "procedural": "lanes", CreateRoad gives it a generated lane texture sized
// to the segment's length (see lane_texture.h).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/object.h"
#include "road/element.h"
#include "road/road_geometry.h"
#include "road/road_part.h"

namespace engine {
class MeshFilter;
}

namespace RoadCreator {

class SolidRoad : public RoadPart {
  public:
    static constexpr float RESOLUTION = RoadGeometry::RESOLUTION;
    static constexpr float SPACING = RoadGeometry::SPACING;

    engine::Ref<engine::MeshFilter> meshFilter;
    engine::RefList<Element> elements;  // the active elements found by the last refresh
    bool Initialized = false;

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;

    // CreateRoad, element refresh, every element's Init, then Initialized.
    void Init() override;
    // Authoring build: CreateRoad, Initialized, element refresh; no element Init.
    void InitEditor();
    // Centre line, then the slab mesh into the MeshFilter.
    void CreateRoad();
    // Places every active element below on the centre line at its distance; nothing at Length 0.
    void RefreshElements();

    glm::vec3 GetPointAtTime(float t) override;
    glm::quat GetDirectionAtTime(float t) override;
    float Length() const override { return geometry_.Length(); }
    glm::vec3 EndPoint() const override;
    glm::vec3 OutDirection() const override;
    bool IsAirLine() const override { return false; }

    // The scene settings live in the geometry: smooth, points, thickness (Width is synced at build).
    RoadGeometry& Geometry() { return geometry_; }
    const RoadGeometry& Geometry() const { return geometry_; }

  private:
    void ApplySurfaceTexture();

    RoadGeometry geometry_;
};

}  // namespace RoadCreator
