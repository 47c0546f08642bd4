#pragma once
// CPU-side mesh data: what generators and the road build, and what renderers upload.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaVertices;  // same count as Mesh::vertices
    std::vector<glm::vec3> deltaNormals;   // empty or same count
};

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
};

class Mesh {
  public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<std::vector<uint32_t>> submeshes;  // triangle index lists, clockwise = front
    std::vector<BlendShape> blendShapes;
    Bounds bounds;

    int SubMeshCount() const { return static_cast<int>(submeshes.size()); }
    void SetSubMeshCount(int n) { submeshes.resize(static_cast<size_t>(n)); }
    void SetTriangles(std::vector<uint32_t> indices, int submesh) {
        if (submesh >= SubMeshCount()) SetSubMeshCount(submesh + 1);
        submeshes[static_cast<size_t>(submesh)] = std::move(indices);
    }
    void RecalculateBounds();
    size_t TriangleCount() const;

    // Bumped on every change a renderer must re-upload for.
    uint64_t version = 0;
    void MarkChanged() { ++version; }
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
