/*
 * Checks generated meshes against exact geometry. A table gives each shape's maker, half-size,
 * volume and, for some, triangle count; two parameterised tests build the mesh and walk its
 * triangles, one for normals, winding, bounds and volume, the other for edges that pair up.
 * Separate tests cover minimum segment counts and meshes described in JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

#include "platform/engine/math.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_gen.h"

namespace {

using engine::MeshPtr;

struct GenCase {
    const char* name;
    std::function<MeshPtr()> make;
    bool closed;
    glm::vec3 extents;      // expected bounds half-size
    float volume;           // expected enclosed volume (closed meshes)
    float volumeTolerance;  // fraction below: vertices lie on the true surface, so facets only lose volume
    size_t triangles;       // 0: not checked
};

void PrintTo(const GenCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr float PI = std::numbers::pi_v<float>;

// Counts follow from the segments: a cylinder has two side triangles and one per cap for each, 32
// * 4 = 128, and the sphere's pole rows have one instead of two, 768 - 48 = 720. A capsule's
// height includes its caps, so height 3 with radius 0.5 leaves a straight part of 2. Where the
// height is less than the diameter, 0.2 here, a sphere remains and the y half-size is 0.5.
const GenCase kCases[] = {
    {"Box",
     [] {
         return engine::MakeBox({2.0f, 1.0f, 3.0f});
     },
     true,
     {1.0f, 0.5f, 1.5f},
     6.0f,
     1e-4f,
     12},
    {"RoundedBox",
     [] {
         // The radius shortens each straight edge at both ends: 2, 1 and 3 become 1.5, 0.5 and
         // 2.5. Four parallel edges together lose (4 - pi) r^2 per unit of length.
         return engine::MakeRoundedBox({2.0f, 1.0f, 3.0f}, 0.25f, 4);
     },
     true,
     {1.0f, 0.5f, 1.5f},
     // a box minus its edges and corners rounded off: 6 - (4 - pi) r^2 * edge lengths - corner loss
     6.0f - (4.0f - PI) * 0.0625f * (1.5f + 0.5f + 2.5f) - (8.0f - 4.0f / 3.0f * PI) * 0.015625f,
     0.01f,
     0},
    {"RoundedBoxFullRadius",
     [] {
         // A radius of 5 is cut to half the side, 0.5, which turns the cube into a sphere.
         return engine::MakeRoundedBox({1.0f, 1.0f, 1.0f}, 5.0f, 8);
     },
     true,
     {0.5f, 0.5f, 0.5f},
     4.0f / 3.0f * PI * 0.125f,
     0.025f,
     0},
    {"Cylinder",
     [] { return engine::MakeCylinder(0.5f, 2.0f, 32); },
     true,
     {0.5f, 1.0f, 0.5f},
     PI * 0.25f * 2.0f,
     0.01f,
     32 * 2 + 32 * 2},
    {"Cone",
     [] { return engine::MakeCone(1.0f, 3.0f, 24); },
     true,
     {1.0f, 1.5f, 1.0f},
     PI * 3.0f / 3.0f,
     0.015f,
     24 + 24},
    {"Sphere",
     [] { return engine::MakeSphere(1.0f, 24, 16); },
     true,
     {1.0f, 1.0f, 1.0f},
     4.0f / 3.0f * PI,
     0.03f,
     24 * 16 * 2 - 2 * 24},
    {"Capsule",
     [] { return engine::MakeCapsule(0.5f, 3.0f, 24); },
     true,
     {0.5f, 1.5f, 0.5f},
     PI * 0.25f * 2.0f + 4.0f / 3.0f * PI * 0.125f,
     0.025f,
     0},
    {"CapsuleAllCaps",
     [] { return engine::MakeCapsule(0.5f, 0.2f, 24); },
     true,
     {0.5f, 0.5f, 0.5f},
     4.0f / 3.0f * PI * 0.125f,
     0.04f,
     0},
    {"Quad", [] { return engine::MakeQuad(2.0f, 1.0f); }, false, {1.0f, 0.5f, 0.0f}, 0.0f, 0.0f, 2},
};

class MeshGenerators : public ::testing::TestWithParam<GenCase> {};

glm::vec3 Corner(const engine::Mesh& m, const std::vector<uint32_t>& idx, size_t t, int k) {
    return m.vertices[idx[t * 3 + static_cast<size_t>(k)]];
}

TEST_P(MeshGenerators, ShapeNormalsWindingBounds) {
    const GenCase& c = GetParam();
    MeshPtr mesh = c.make();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->SubMeshCount(), 1);
    const auto& idx = mesh->submeshes[0];
    ASSERT_EQ(idx.size() % 3, 0u);
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
    if (c.triangles) {
        EXPECT_EQ(mesh->TriangleCount(), c.triangles);
    }

    EXPECT_LT(glm::length(mesh->bounds.center), 1e-4f);
    EXPECT_LT(glm::length(mesh->bounds.extents - c.extents), 1e-4f);
    for (const auto& t : mesh->uv) {
        EXPECT_GE(t.x, -1e-5f);
        EXPECT_LE(t.x, 1.0f + 1e-5f);
        EXPECT_GE(t.y, -1e-5f);
        EXPECT_LE(t.y, 1.0f + 1e-5f);
    }

    float volume = 0.0f;
    for (size_t t = 0; t < idx.size() / 3; ++t) {
        glm::vec3 a = Corner(*mesh, idx, t, 0), b = Corner(*mesh, idx, t, 1), d = Corner(*mesh, idx, t, 2);
        // Clockwise seen from outside in our left-handed frame means Cross(b - a, c - a) points out.
        glm::vec3 face = engine::Normalize(engine::Cross(b - a, d - a));
        ASSERT_NE(face, glm::vec3(0.0f)) << "degenerate triangle " << t;
        // Smooth normals may lean away from the flat facet, and 0.8 allows about 37 degrees; a
        // flipped triangle gives a negative product.
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& n = mesh->normals[idx[t * 3 + static_cast<size_t>(k)]];
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
            EXPECT_GT(glm::dot(n, face), 0.8f) << "normal disagrees with winding, triangle " << t;
        }
        glm::vec3 centroid = (a + b + d) / 3.0f;
        if (c.closed) {
            // Works because the closed shapes in the table are convex and contain the origin. A
            // concave or off-centre shape would need another test.
            EXPECT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << t << " faces inward";
        } else {
            EXPECT_LT(face.z, -0.999f) << "quad faces -z";
        }
        // Adds the signed volume of the tetrahedron between the origin and the triangle. Over a
        // closed surface with outward winding the sum is the enclosed volume, 6 for the 2 x 1 x 3
        // box; for the open quad it is not used.
        volume += glm::dot(a, engine::Cross(b, d)) / 6.0f;
    }
    if (c.closed) {
        EXPECT_LE(volume, c.volume * 1.0001f);
        EXPECT_GE(volume, c.volume * (1.0f - c.volumeTolerance)) << "ratio " << volume / c.volume;
    }
}

// Closed and consistently wound: after welding positions, every directed edge has exactly one
// reverse twin. Catches holes, T-junctions and flipped triangles.
TEST_P(MeshGenerators, ClosedSurfaceHasPairedEdges) {
    const GenCase& c = GetParam();
    if (!c.closed) GTEST_SKIP() << "open surface";
    MeshPtr mesh = c.make();
    const auto& idx = mesh->submeshes[0];
    using Key = std::tuple<long, long, long>;
    // Vertices are doubled where normals or uv differ, so they are matched by position, rounded to
    // 1/10000 unit: 0.5 and 0.50001 both give 5000.
    auto key = [](const glm::vec3& p) {
        return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < idx.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            Key a = key(mesh->vertices[idx[t * 3 + static_cast<size_t>(k)]]);
            Key b = key(mesh->vertices[idx[t * 3 + static_cast<size_t>((k + 1) % 3)]]);
            ++edges[{a, b}];
        }
    int bad = 0;
    for (const auto& [e, count] : edges) {
        auto twin = edges.find({e.second, e.first});
        // An edge seen twice in the same direction points to a flipped or duplicate triangle, one
        // without a twin to a hole.
        if (count != 1 || twin == edges.end() || twin->second != 1) ++bad;
    }
    EXPECT_EQ(bad, 0) << "unpaired or repeated edges";
}

INSTANTIATE_TEST_SUITE_P(All, MeshGenerators, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshGenerators, CountsBelowMinimumAreRaised) {
    EXPECT_EQ(engine::MakeCylinder(1.0f, 1.0f, 1)->TriangleCount(), 3u * 4u);  // 3 segments
    EXPECT_EQ(engine::MakeSphere(1.0f, 0, 0)->TriangleCount(), 3u * 2u);       // 3 x 2, poles are triangles
}

TEST(MeshFromShape, EqualDescriptionsShareOneMesh) {
    // Neither the order of the keys nor the name passed in may affect sharing; only the radius
    // separates c from a.
    auto a = engine::MeshFromShape(nlohmann::json::parse(R"({"shape": "sphere", "radius": 0.4})"), "a");
    auto b = engine::MeshFromShape(nlohmann::json::parse(R"({"radius": 0.4, "shape": "sphere"})"), "b");
    auto c = engine::MeshFromShape(nlohmann::json::parse(R"({"shape": "sphere", "radius": 0.3})"), "c");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(MeshFromShape, AnOffsetShapeMorphsOutwardWithItsBlendShape) {
    auto m = engine::MeshFromShape(nlohmann::json::parse(R"({"shape": "box", "size": [0.2, 0.2, 0.2],
        "offset": [0, 0, -1], "blendShapes": [{"name": "girth", "scale": [3, 1, 3]}]})"),
                                   "pack");
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->bounds.center.z, -1.0f, 1e-5f);
    ASSERT_EQ(m->blendShapes.size(), 1u);
    // the full morph scales about the object's origin, so the piece's centre moves to z = -3
    glm::vec3 sum(0.0f);
    // The box is symmetric, so the mean of its vertices is its centre. Scaling about the piece's
    // own centre would leave the mean at -1.
    for (size_t i = 0; i < m->vertices.size(); ++i)
        sum += m->vertices[i] + m->blendShapes[0].deltaVertices[i];
    EXPECT_NEAR(sum.z / static_cast<float>(m->vertices.size()), -3.0f, 1e-4f);
}

}  // namespace
