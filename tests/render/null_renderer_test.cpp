/*
 * Pins down how NullRenderer sorts, batches, culls and counts draws, by reading its recorded draw
 * order and statistics instead of pixels. Item builds the draw items, Draw runs one whole frame on
 * a fresh renderer, and the tests compare the returned FrameResult with worked-out numbers. Draw
 * orders are indices into the submitted list, so the place where a test adds an item is part of
 * its expectation. Tests that need UI, render targets or several scene draws in a frame drive a
 * NullRenderer of their own.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_gen.h"
#include "platform/render/null_renderer.h"

namespace {

using namespace engine;

DrawItem Item(const MeshPtr& mesh, glm::vec3 pos, bool blended = false, int layer = 0, int sortKey = 0) {
    DrawItem d;
    d.mesh = mesh;
    d.model = glm::translate(glm::mat4(1.0f), pos);
    d.material.transparent = blended;
    d.layer = layer;
    d.sortKey = sortKey;
    return d;
}

CameraParams Camera() {
    CameraParams c;  // at the origin, looking down +z
    // The BeyondFar case at z = 200 depends on this; the items meant to be drawn stay within z =
    // 30.
    c.farClip = 100.0f;
    return c;
}

struct FrameResult {
    std::vector<uint32_t> order;
    RenderStats stats;
};

// The renderer dies on return, so order and stats leave by value. A new one per call also keeps a
// second Draw in the same test from seeing the first one's counts.
FrameResult Draw(const std::vector<DrawItem>& items, const CameraParams& cam = Camera()) {
    NullRenderer r;
    r.BeginFrame(540, 960);
    r.DrawScene(cam, items, DirectionalLight{}, FogSettings{});
    r.EndFrame();
    return {r.LastDrawOrder(), r.Stats()};
}

TEST(NullRenderer, OpaqueFrontToBackThenBlendedBackToFront) {
    MeshPtr box = MakeBox({1, 1, 1});
    std::vector<DrawItem> items = {
        Item(box, {0, 0, 20}),        // 0 opaque far
        Item(box, {0, 0, 5}, true),   // 1 blended near
        Item(box, {0, 0, 5}),         // 2 opaque near
        Item(box, {0, 0, 30}, true),  // 3 blended far
    };
    Material text;
    text.text = true;  // text blends even without the transparent flag
    items.push_back(Item(box, {0, 0, 10}));
    items.back().material = text;  // 4
    FrameResult f = Draw(items);
    // Opaque first, near to far: 2 (z 5), 0 (z 20). Then blended, far to near: 3 (z 30), 4 (z 10),
    // 1 (z 5).
    EXPECT_EQ(f.order, (std::vector<uint32_t>{2, 0, 3, 4, 1}));
    EXPECT_EQ(f.stats.drawCalls, 4);  // the two opaque boxes share one instanced draw
    EXPECT_EQ(f.stats.triangles, 5 * 12);
}

TEST(NullRenderer, OnlyItemsWithOneMaterialShareADraw) {
    MeshPtr box = MakeBox({1, 1, 1});
    std::vector<DrawItem> items = {Item(box, {0, 0, 5}),       Item(box, {0, 0, 6}),
                                   Item(box, {0, 0, 7}),       Item(box, {0, 0, 8}),
                                   Item(box, {0, 0, 9}, true), Item(box, {0, 0, 10}, true)};
    items[1].material.color = {1, 0, 0, 1};  // colour travels per instance
    items[2].material.lit = false;           // sorted out of the lit boxes' run, which stays one draw
    // One draw for lit boxes 0, 1 and 3, one for unlit box 2, and one for each blended box: those
    // two match in mesh and material but still do not merge.
    EXPECT_EQ(Draw(items).stats.drawCalls, 1 + 1 + 2);
    items[2].material.lit = true;
    EXPECT_EQ(Draw(items).stats.drawCalls, 1 + 2);
}

TEST(NullRenderer, CopiesOfAMeshMergeWhateverLiesBetween) {
    MeshPtr box = MakeBox({1, 1, 1});
    MeshPtr ball = MakeSphere(0.5f, 8, 6);
    std::vector<DrawItem> items;
    // Boxes and balls alternate in depth, so sorting by distance alone would break the run at each
    // item and need six draws.
    for (int i = 0; i < 6; ++i)
        items.push_back(Item(i % 2 ? ball : box, {0, 0, 5.0f + static_cast<float>(i)}));
    FrameResult f = Draw(items);
    EXPECT_EQ(f.stats.drawCalls, 2);
    // front to back inside each mesh's run
    std::vector<uint32_t> boxes, balls;
    // Even indices are boxes and odd ones balls. Which mesh goes first is left open; just the
    // order within a mesh is checked.
    for (uint32_t i : f.order)
        (i % 2 ? balls : boxes).push_back(i);
    EXPECT_EQ(boxes, (std::vector<uint32_t>{0, 2, 4}));
    EXPECT_EQ(balls, (std::vector<uint32_t>{1, 3, 5}));
}

TEST(NullRenderer, SortKeyComesBeforeDistance) {
    MeshPtr box = MakeBox({1, 1, 1});
    std::vector<DrawItem> items = {Item(box, {0, 0, 5}, true, 0, 1), Item(box, {0, 0, 30}, true, 0, 0),
                                   Item(box, {0, 0, 5}, false, 0, 2), Item(box, {0, 0, 30}, false, 0, 0)};
    // By distance opaque item 2 would precede 3, but key 0 beats key 2. Blending still outranks
    // the key: blended item 1 has key 0 and follows opaque item 2 with key 2.
    EXPECT_EQ(Draw(items).order, (std::vector<uint32_t>{3, 2, 1, 0}));
}

struct CullCase {
    const char* name;
    DrawItem item;
    uint32_t mask;
    bool drawn;
    // Separate from drawn because an item can be neither: one without a mesh or with a bad submesh
    // is skipped and not counted as culled.
    bool countsAsCulled;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CullCase; otherwise failures print raw bytes.
void PrintTo(const CullCase& c, std::ostream* os) {
    *os << c.name;
}

class NullRendererCulling : public ::testing::TestWithParam<CullCase> {};

TEST_P(NullRendererCulling, DrawsOnlyVisibleValidItems) {
    const CullCase& c = GetParam();
    CameraParams cam = Camera();
    cam.cullingMask = c.mask;
    FrameResult f = Draw({c.item}, cam);
    EXPECT_EQ(f.stats.drawCalls, c.drawn ? 1 : 0);
    EXPECT_EQ(f.stats.culled, c.countsAsCulled ? 1 : 0);
}

DrawItem WithSubmesh(DrawItem d, int s) {
    d.submesh = s;
    return d;
}

const MeshPtr kBox = MakeBox({1, 1, 1});

// LayerMasked clears bit 5 of the mask and LayerInMask sets nothing else, both with an item on
// layer 5. StraddlesNear reaches behind the camera and in front of it, and must still be drawn.
// The names become test names, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    All, NullRendererCulling,
    ::testing::Values(
        CullCase{"Visible", Item(kBox, {0, 0, 10}), ~0u, true, false},
        CullCase{"Behind", Item(kBox, {0, 0, -10}), ~0u, false, true},
        CullCase{"BeyondFar", Item(kBox, {0, 0, 200}), ~0u, false, true},
        CullCase{"FarLeft", Item(kBox, {-50, 0, 10}), ~0u, false, true},
        CullCase{"StraddlesNear", Item(kBox, {0, 0, 0.2f}), ~0u, true, false},
        CullCase{"LayerMasked", Item(kBox, {0, 0, 10}, false, 5), ~(1u << 5), false, true},
        CullCase{"LayerInMask", Item(kBox, {0, 0, 10}, false, 5), 1u << 5, true, false},
        CullCase{"NoMesh", Item(nullptr, {0, 0, 10}), ~0u, false, false},
        CullCase{"SubmeshOutOfRange", WithSubmesh(Item(kBox, {0, 0, 10}), 1), ~0u, false, false},
        CullCase{"NegativeSubmesh", WithSubmesh(Item(kBox, {0, 0, 10}), -1), ~0u, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NullRenderer, UnknownBoundsAreNeverCulled) {
    // A copy, because clearing the bounds on kBox itself would change the mesh the culling cases
    // share. The position is that of the Behind case, which is culled, so the empty bounds make
    // the difference.
    auto mesh = std::make_shared<Mesh>(*kBox);
    mesh->bounds = {};  // never computed
    FrameResult f = Draw({Item(mesh, {0, 0, -10})});
    EXPECT_EQ(f.stats.drawCalls, 1);
}

TEST(NullRenderer, UiCountsCommandsAndStatsResetPerFrame) {
    NullRenderer r;
    UiBatch batch;
    UiQuad q;
    q.size = {10, 10};
    batch.AddQuad(q);
    batch.AddQuad(q);
    q.style.texture = MakeTexture(1, 1, TextureFormat::R8, std::vector<uint8_t>{255}.data());
    batch.AddQuad(q);
    r.BeginFrame(100, 100);
    r.DrawUi(batch);
    // The two plain quads merge into one command and the textured one opens a second; three quads
    // make six triangles.
    EXPECT_EQ(r.Stats().drawCalls, 2);
    EXPECT_EQ(r.Stats().triangles, 6);
    // Nothing else runs between the two checks, so it is BeginFrame that clears the counts.
    r.BeginFrame(100, 100);
    EXPECT_EQ(r.Stats().drawCalls, 0);
}

TEST(NullRenderer, TargetsAndReadback) {
    NullRenderer r;
    EXPECT_FALSE(r.CreateRenderTarget(0, 16));
    RenderTargetPtr rt = r.CreateRenderTarget(32, 16);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->ColorTexture()->width, 32);
    EXPECT_EQ(rt->ColorTexture()->height, 16);
    EXPECT_FALSE(rt->ColorTexture()->HasPixels());
    std::vector<uint8_t> px;
    // Starts at 1 so that the 0 expected below shows the failed read did write the size.
    int w = 1, h = 1;
    EXPECT_FALSE(r.ReadPixels(px, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_FALSE(r.ReadPixels(*rt, px, w, h));
}

TEST(NullRenderer, CameraViewportUsesItsTargetAndTopLeftOrigin) {
    // A 2:1 viewport on the bottom half of a 100 x 100 target: aspect 2 widens the view, so an item
    // at x = 12 at depth 10 is inside it (it would be outside at aspect 1 with a 60 degree fov).
    NullRenderer r;
    r.BeginFrame(100, 100);
    CameraParams cam = Camera();
    cam.viewport = {0.0f, 0.5f, 1.0f, 0.5f};
    FrameResult inside{};
    r.DrawScene(cam, {Item(MakeBox({0.1f, 0.1f, 0.1f}), {8, 0, 10})}, {}, {});
    EXPECT_EQ(r.Stats().drawCalls, 1);
    // With a 60 degree view the half height at depth 10 is about 5.8, so the half width falls from
    // 11.5 at aspect 2 to 2.9 here, and x = 8 drops out.
    cam.viewport = {0.0f, 0.0f, 0.5f, 1.0f};  // now 1:2, narrow
    r.DrawScene(cam, {Item(MakeBox({0.1f, 0.1f, 0.1f}), {8, 0, 10})}, {}, {});
    // Counts add up over the DrawScene calls of a frame: this 1 is still the first draw, and the
    // second call adds just to culled.
    EXPECT_EQ(r.Stats().drawCalls, 1);
    EXPECT_EQ(r.Stats().culled, 1);
}

}  // namespace
