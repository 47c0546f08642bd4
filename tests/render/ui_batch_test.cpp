/*
 * Checks how UiBatch flattens quads and raw triangles into shared vertex and index lists, cut into
 * commands that are ranges of the index list. A quad adds four vertices and six indices, and
 * extends the current command if its style matches. The helpers build a fixed quad and styles that
 * differ from the default in one respect.
 */
#include <gtest/gtest.h>

#include "platform/render/ui_batch.h"

namespace {

using namespace engine;

UiQuad Quad(float x, float y, const UiStyle& style = {}) {
    UiQuad q;
    q.position = {x, y};
    // Width and height differ so that swapped axes would show.
    q.size = {10, 20};
    q.uvRect = {0.25f, 0.5f, 0.75f, 1.0f};
    q.style = style;
    return q;
}

TEST(UiBatch, QuadCornersAndUvInPixelSpace) {
    UiBatch b;
    b.AddQuad(Quad(5, 7));
    ASSERT_EQ(b.Vertices().size(), 4u);
    EXPECT_EQ(b.Vertices()[0].position, glm::vec2(5, 7));    // top-left
    EXPECT_EQ(b.Vertices()[2].position, glm::vec2(15, 27));  // bottom-right
    EXPECT_EQ(b.Vertices()[0].uv, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(b.Vertices()[2].uv, glm::vec2(0.75f, 1.0f));
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    EXPECT_EQ(b.Indices(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

struct MergeCase {
    const char* name;
    UiStyle second;
    size_t commands;
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class UiBatchMerging : public ::testing::TestWithParam<MergeCase> {};

TEST_P(UiBatchMerging, SameStyleMergesIntoOneCommand) {
    const MergeCase& c = GetParam();
    UiBatch b;
    b.AddQuad(Quad(0, 0));
    b.AddQuad(Quad(0, 0, c.second));
    ASSERT_EQ(b.Commands().size(), c.commands);
    // Two quads make 12 indices, so the last command must end there whether it spans 0 to 12 or
    // just 6 to 12.
    EXPECT_EQ(b.Commands().back().firstIndex + b.Commands().back().indexCount, 12u);
}

UiStyle Clip(glm::vec4 r) {
    UiStyle s;
    s.clip = true;
    s.clipRect = r;
    return s;
}

UiStyle Textured() {
    UiStyle s;
    s.texture = std::make_shared<Texture>();
    return s;
}

UiStyle Text() {
    UiStyle s;
    s.text = true;
    return s;
}

UiStyle UnusedClipRect() {
    UiStyle s;
    s.clipRect = {1, 2, 3, 4};  // ignored while clip is off
    return s;
}

INSTANTIATE_TEST_SUITE_P(All, UiBatchMerging,
                         ::testing::Values(MergeCase{"Same", {}, 1},
                                           MergeCase{"UnusedClipRect", UnusedClipRect(), 1},
                                           MergeCase{"Texture", Textured(), 2}, MergeCase{"Text", Text(), 2},
                                           MergeCase{"Clip", Clip({0, 0, 5, 5}), 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiBatch, InvisibleQuadsAddNothing) {
    UiBatch b;
    UiQuad q = Quad(0, 0);
    q.size.x = 0;
    b.AddQuad(q);
    // Starts again from a visible quad, so that zero alpha is the sole reason to skip it.
    q = Quad(0, 0);
    q.color.w = 0;
    b.AddQuad(q);
    EXPECT_TRUE(b.Empty());
    EXPECT_TRUE(b.Vertices().empty());
}

TEST(UiBatch, TrianglesOffsetAndClampIndices) {
    UiBatch b;
    b.AddQuad(Quad(0, 0));
    UiVertex v[3];
    uint32_t idx[] = {0, 1, 2, 9, 1, 2, 0};  // 9 is out of range, the trailing index is no triangle
    b.AddTriangles(v, 3, idx, 7, {});
    ASSERT_EQ(b.Commands().size(), 1u);
    // Six from the quad and six from the triangles: the default style matches, so both share a
    // command.
    EXPECT_EQ(b.Commands()[0].indexCount, 12u);
    std::vector<uint32_t> tail(b.Indices().begin() + 6, b.Indices().end());
    // The quad holds vertices 0 to 3, so the new ones start at 4. The out-of-range 9 becomes index
    // 0, not the last one: 9, 1, 2 turns into 4, 5, 6.
    EXPECT_EQ(tail, (std::vector<uint32_t>{4, 5, 6, 4, 5, 6}));
    b.Clear();
    EXPECT_TRUE(b.Empty());
}

}  // namespace
