#pragma once
// Procedural low-poly meshes. Every generator returns one submesh, centred on the origin, with
// clockwise front faces seen from outside (our convention), one normal per face (flat shading: faces
// do not share vertices), uv with (0, 0) at the top-left of each face or strip, and bounds computed.
// Round shapes run around the y axis. Counts below the minimum are raised to it.
#include "platform/render/mesh.h"

#include <glm/glm.hpp>

namespace engine {

MeshPtr MakeBox(const glm::vec3& size);
// `radius` is clamped to half the smallest side; `segments` steps per 90 degree edge (>= 1).
MeshPtr MakeRoundedBox(const glm::vec3& size, float radius, int segments);
// `segments` around the axis (>= 3).
MeshPtr MakeCylinder(float radius, float height, int segments);
// Base at -height / 2, apex at +height / 2.
MeshPtr MakeCone(float radius, float height, int segments);
// `segments` around (>= 3), `rings` from pole to pole (>= 2).
MeshPtr MakeSphere(float radius, int segments, int rings);
// `height` is the whole length, caps included (at least 2 * radius); `segments` around (>= 4), each cap
// gets segments / 4 rings (>= 2).
MeshPtr MakeCapsule(float radius, float height, int segments);
// In the xy plane, facing -z: seen by a camera looking down +z (a gate panel ahead of the runner).
MeshPtr MakeQuad(float width, float height);

}  // namespace engine
