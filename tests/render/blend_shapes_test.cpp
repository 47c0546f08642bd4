/*
 * Checks that ApplyBlendShapes writes a morphed mesh into a separate output and leaves the shape
 * list behind. One small triangle carries the shapes; a parameterised test feeds it lists of
 * percent weights and looks at positions, carried-over data, bounds and version, and a second test
 * covers normals. A weight belongs to the shape at the same index, so the order in which Base()
 * pushes them matters.
 */
#include <gtest/gtest.h>

#include "platform/render/blend_shapes.h"

namespace {

engine::Mesh Base() {
    engine::Mesh m;
    m.name = "Runner";
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    m.uv = {{0, 0}, {1, 0}, {0, 1}};
    m.SetTriangles({0, 2, 1}, 0);
    m.blendShapes.push_back({"Fat", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {}});
    m.blendShapes.push_back({"Tall", {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}}, {}});
    m.blendShapes.push_back({"Broken", {{5, 5, 5}}, {}});  // wrong count: skipped
    return m;
}

struct MorphCase {
    const char* name;
    std::vector<float> weights;
    glm::vec3 firstVertex;
};

void PrintTo(const MorphCase& c, std::ostream* os) {
    *os << c.name;
}

class BlendShapeWeights : public ::testing::TestWithParam<MorphCase> {};

TEST_P(BlendShapeWeights, PercentWeightsAddDeltas) {
    const MorphCase& c = GetParam();
    engine::Mesh base = Base(), out;
    uint64_t before = out.version;
    engine::ApplyBlendShapes(base, c.weights, out);
    EXPECT_GT(out.version, before);
    ASSERT_EQ(out.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(out.vertices[0].x, c.firstVertex.x);
    EXPECT_FLOAT_EQ(out.vertices[0].y, c.firstVertex.y);
    EXPECT_FLOAT_EQ(out.vertices[0].z, c.firstVertex.z);
    EXPECT_EQ(out.submeshes, base.submeshes);
    EXPECT_EQ(out.uv, base.uv);
    EXPECT_TRUE(out.blendShapes.empty());
    // The base triangle spans y 0 to 1, hence the centre 0.5; FullBoth lifts it to 2.5. Bounds
    // merely taken over from the base would fail here.
    EXPECT_FLOAT_EQ(out.bounds.center.y, 0.5f + c.firstVertex.y);
}

// A weight of 150 gives 1.5 * 2 = 3 on y, so weights above 100 are not clamped. A list shorter
// than the three shapes leaves the others without effect.
INSTANTIATE_TEST_SUITE_P(All, BlendShapeWeights,
                         ::testing::Values(MorphCase{"None", {}, {0, 0, 0}},
                                           MorphCase{"HalfFat", {50}, {0.5f, 0, 0}},
                                           MorphCase{"FullBoth", {100, 100}, {1, 2, 0}},
                                           MorphCase{"Extrapolated", {0, 150}, {0, 3, 0}},
                                           MorphCase{"BrokenShapeIgnored", {0, 0, 100}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlendShapes, NormalDeltasMorphAndRenormalise) {
    engine::Mesh base = Base(), out;
    base.blendShapes[0].deltaNormals = {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}};
    engine::ApplyBlendShapes(base, {100}, out);
    EXPECT_FLOAT_EQ(out.normals[0].z, 1.0f);        // (0,0,-1) + (0,0,2), normalised
    engine::ApplyBlendShapes(base, {0, 100}, out);  // no normal deltas: base normals
    EXPECT_FLOAT_EQ(out.normals[0].z, -1.0f);
}

}  // namespace
