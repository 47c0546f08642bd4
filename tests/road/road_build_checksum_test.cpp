// Every bit of a built road is pinned, so a faster build cannot change the levels: the 20-segment
// road of bench/road_build.cpp, hashed over its samples, tangents, every sub-path and the slab mesh.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "road/road_geometry.h"

namespace {

// FNV-1a over the exact bit patterns.
class Hash {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h_ = (h_ ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Values(const std::vector<T>& v) {
        const uint64_t n = v.size();
        Bytes(&n, sizeof n);
        Bytes(v.data(), v.size() * sizeof(T));
    }
    void Float(float f) { Bytes(&f, sizeof f); }
    uint64_t Value() const { return h_; }

  private:
    uint64_t h_ = 14695981039346656037ull;
};

// The benchmark's road: alternating S-bends, four control points per segment.
std::vector<std::vector<glm::vec3>> BenchRoad() {
    std::vector<std::vector<glm::vec3>> road;
    for (int s = 0; s < 20; ++s) {
        const float side = (s % 2 == 0 ? 1.0f : -1.0f) * (4.0f + static_cast<float>(s % 3));
        road.push_back({{0, 0, 0}, {0, 0, 10}, {side, 0, 18}, {side, 0, 30}});
    }
    return road;
}

TEST(RoadBuildChecksum, TheBenchRoadIsBitForBitAsBuilt) {
    Hash centre, paths, mesh;
    size_t samples = 0;
    for (const auto& points : BenchRoad()) {
        RoadCreator::RoadGeometry g;
        g.points = points;
        // Built twice: a rebuild keeps its samples and appends its sub-paths.
        for (int build = 0; build < 2; ++build) {
            g.CalculateEvenlySpacedPoints();
            engine::MeshPtr m = g.CreateRoadMesh();
            centre.Values(g.evenlySpacedPoints);
            centre.Values(g.tangents);
            centre.Values(g.normals);
            centre.Float(g.length);
            centre.Bytes(&g.currentDirection, sizeof g.currentDirection);
            mesh.Values(m->vertices);
            mesh.Values(m->normals);
            mesh.Values(m->uv);
            for (const auto& indices : m->submeshes)
                mesh.Values(indices);
        }
        for (const auto& p : g.paths) {
            paths.Values(p->EvenlyPoints());
            paths.Values(p->Tangents());
            paths.Values(p->Normals());
        }
        samples += g.evenlySpacedPoints.size();
    }
    EXPECT_EQ(samples, 1286u);
    // Computed once from the build as it was before it was made faster.
    EXPECT_EQ(centre.Value(), 17286918966731143933ull);
    EXPECT_EQ(paths.Value(), 11840715654374647229ull);
    EXPECT_EQ(mesh.Value(), 5539061669484951549ull);
}

}  // namespace
