/*
 * Keeps a GL copy of each mesh that was asked for and refreshes it when the mesh changes. Get
 * finds the entry by address and calls Upload when it is new, stale or of another version; Upload
 * checks the indices, interleaves the vertices in staging memory and fills the buffers. Forget,
 * Sweep and the destructor free the GL objects, so like Get they need the renderer's context to be
 * current.
 */
#include "platform/render/gl_mesh_cache.h"

#include "platform/log/log.h"

namespace engine::gfx {
namespace {
// The attribute offsets in Upload follow from this order: with a stride of 32 bytes the normal
// starts at byte 12 and the uv at byte 24.
constexpr int FLOATS_PER_VERTEX = 8;  // position, normal, uv
constexpr GLsizei STRIDE = FLOATS_PER_VERTEX * sizeof(float);
}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [ptr, gpu] : entries_)
        Release(gpu);
}

// Zeroed names make a second call harmless and let Upload see that it has to create the objects
// again.
void GlMeshCache::Release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
    gpu.vao = gpu.vbo = gpu.ibo = 0;
}

// The mesh must not be null. The returned reference survives later insertions into the map, but
// not a Forget or Sweep that removes this entry.
const GpuMesh& GlMeshCache::Get(const std::shared_ptr<const Mesh>& mesh, RenderStats& stats) {
    auto [it, inserted] = entries_.try_emplace(mesh.get());
    GpuMesh& gpu = it->second;
    // A new mesh at a reused address may carry the same version as the old one, so the version
    // alone would not reveal it. Its entry keeps the GL objects and only gets new contents.
    bool stale = !inserted && gpu.owner.expired();
    if (inserted || stale || gpu.version != mesh->version) {
        gpu.owner = mesh;
        Upload(*mesh, gpu);
        ++stats.meshUploads;
    }
    return gpu;
}

void GlMeshCache::Forget(const Mesh* mesh) {
    auto it = entries_.find(mesh);
    if (it == entries_.end()) return;
    Release(it->second);
    entries_.erase(it);
}

void GlMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            Release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
    // Recorded before the index check, so a mesh with bad indices is not checked and logged again
    // until its version changes.
    gpu.version = mesh.version;
    gpu.valid = false;
    const size_t n = mesh.vertices.size();
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        for (uint32_t idx : mesh.submeshes[s]) {
            if (idx >= n) {
                Log::Errorf("Render: mesh '{}': submesh {}: index {} >= {} vertices; not drawn", mesh.name, s,
                            idx, n);
                return;
            }
        }
    }
    // Normals or uvs whose count differs from the vertex count are ignored as a whole, which keeps
    // the loop below inside both arrays.
    const bool hasNormals = mesh.normals.size() == n;
    const bool hasUv = mesh.uv.size() == n;
    vertexStaging_.resize(n * FLOATS_PER_VERTEX);
    float* v = vertexStaging_.data();
    for (size_t i = 0; i < n; ++i, v += FLOATS_PER_VERTEX) {
        const glm::vec3& p = mesh.vertices[i];
        // a missing or zero normal would make the shader's normalize produce NaN
        glm::vec3 nm =
            hasNormals && mesh.normals[i] != glm::vec3(0.0f) ? mesh.normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 t = hasUv ? mesh.uv[i] : glm::vec2(0.0f);
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nm.x, v[4] = nm.y, v[5] = nm.z, v[6] = t.x, v[7] = t.y;
    }
    indexStaging_.clear();
    gpu.submeshes.resize(mesh.submeshes.size());
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const auto& tris = mesh.submeshes[s];
        // Drops a trailing incomplete triangle: 8 indices give 6. Submeshes of 8 and 9 indices
        // therefore get the ranges {0, 6} and {6, 9}.
        size_t whole = tris.size() - tris.size() % 3;
        gpu.submeshes[s] = {static_cast<uint32_t>(indexStaging_.size()), static_cast<uint32_t>(whole)};
        indexStaging_.insert(indexStaging_.end(), tris.begin(),
                             tris.begin() + static_cast<std::ptrdiff_t>(whole));
    }

    bool fresh = gpu.vao == 0;
    if (fresh) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    // The index buffer binding is part of the vertex array's state, so the vertex array must be
    // bound first.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    // a mesh changed after its first upload is likely to change again (morphs): hint dynamic
    GLenum usage = fresh ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
    size_t vbytes = vertexStaging_.size() * sizeof(float);
    size_t ibytes = indexStaging_.size() * sizeof(uint32_t);
    // With an unchanged byte size the existing storage is overwritten in place; otherwise it is
    // allocated anew.
    if (vbytes == gpu.vboBytes && !fresh) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertexStaging_.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), vertexStaging_.data(), usage);
        gpu.vboBytes = vbytes;
    }
    if (ibytes == gpu.iboBytes && !fresh) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indexStaging_.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), indexStaging_.data(), usage);
        gpu.iboBytes = ibytes;
    }
    // The vertex array remembers the buffer names and layout, and new storage under the same name
    // keeps them, so this is needed only once.
    if (fresh) {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, STRIDE,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, STRIDE,
                              reinterpret_cast<const void*>(6 * sizeof(float)));
    }
    // Unbound so that a later index buffer binding does not land in this mesh's vertex array.
    glBindVertexArray(0);
    gpu.valid = true;
}

}  // namespace engine::gfx
