#pragma once
// GPU copies of meshes: one VAO + VBO + IBO per mesh, all submeshes in one index buffer. Keyed by
// the Mesh's address; a stale entry (its mesh destroyed, the address reused) is detected through the
// weak owner, a change through Mesh::version.
#include "platform/render/mesh.h"
#include "platform/render/render_types.h"

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::gfx {

struct GpuMesh {
    struct Range {
        uint32_t first = 0;  // in indices
        uint32_t count = 0;
    };
    std::weak_ptr<const Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    size_t vboBytes = 0;
    size_t iboBytes = 0;
    std::vector<Range> submeshes;
    bool valid = false;  // false: bad indices, nothing is drawn (logged once per version)
};

class GlMeshCache {
  public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Uploads on first use and after a change; counts uploads in `stats`.
    const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh, RenderStats& stats);
    void Forget(const Mesh* mesh);
    void Sweep();  // drops the entries whose mesh is gone
    size_t Size() const { return entries_.size(); }

  private:
    void Upload(const Mesh& mesh, GpuMesh& gpu);
    static void Release(GpuMesh& gpu);

    std::unordered_map<const Mesh*, GpuMesh> entries_;
    std::vector<float> vertexStaging_;
    std::vector<uint32_t> indexStaging_;
};

}  // namespace engine::gfx
