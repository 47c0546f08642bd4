// [SECTION] Scene      - generator meshes, light, fog, a render-target preview
// [SECTION] Interface  - panels, a clipped quad, an SDF disc, the preview quad
// [SECTION] Checks     - colours the PNG must show where the scene puts things
#include "platform/engine/math.h"
#include "platform/log/log.h"
#include "platform/render/blend_shapes.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image_loader.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/null_renderer.h"
#include "platform/render/png_writer.h"
#include "platform/render/window.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Draws a fixed scene and interface through the renderer, saves the frame as a PNG and tests the
// saved colours. BuildScene fills a Scene with draw items and also records the world points to be
// examined, while MakeUi computes the interface rects. main renders the preview into its target,
// then the scene, then the batch that samples that target. RunChecks projects the recorded points
// with the same camera to find the pixels to compare, and CheckBackends then changes the scene to
// exercise the mesh cache. RunStress is a separate path that only times frames.
glm::mat4 Place(glm::vec3 pos, float yawDegrees = 0.0f) {
    return glm::translate(glm::mat4(1.0f), pos) * glm::mat4_cast(EulerDegrees({0.0f, yawDegrees, 0.0f}));
}

// Starts opaque; callers that need an unlit or translucent material change the returned copy.
Material Lit(glm::vec3 rgb) {
    Material m;
    m.color = glm::vec4(rgb, 1.0f);
    return m;
}

// [SECTION] Scene

struct Scene {
    CameraParams camera;
    DirectionalLight light;
    FogSettings fog;
    std::vector<DrawItem> items;

    // Drawn as a pass of its own, with its own camera and items, into the target that the
    // interface shows.
    CameraParams previewCamera;
    std::vector<DrawItem> previewItems;

    // Kept after the build because CheckBackends applies a second weight to the same base.
    MeshPtr capsule;  // the morph's base
    // The draw item shares this mesh, so morphing into it again changes what is drawn without
    // touching the item.
    MeshPtr morphed = std::make_shared<Mesh>();
    // Index into items, valid only until an element at or before it is inserted or removed.
    size_t sphereItem = 0;

    // what the checks look at, in world space
    glm::vec3 boxTop, boxSide, unlitCone, overlap, facingQuad, awayQuad, nearFog, farFog;
};

void Add(Scene& s, const MeshPtr& mesh, const Material& mat, const glm::mat4& model) {
    DrawItem item;
    item.mesh = mesh;
    item.material = mat;
    item.model = model;
    s.items.push_back(item);
}

// The points for the checks are derived from the positions and sizes used here, so moving a mesh
// means moving its point too. preview may be null, as in RunStress, provided previewItems are not
// drawn.
void BuildScene(Scene& s, const RenderTargetPtr& preview) {
    s.camera.position = {0.0f, 3.2f, -6.0f};
    // The rotation comes from a direction, here target minus position: (0, -2.7, 14), so slightly
    // downward.
    s.camera.rotation = LookRotation(glm::vec3(0.0f, 0.5f, 8.0f) - s.camera.position);
    s.camera.fieldOfView = 60.0f;
    s.camera.nearClip = 0.3f;
    s.camera.farClip = 300.0f;
    s.camera.clearMode = ClearMode::SkyGradient;
    s.camera.skyTop = {0.30f, 0.58f, 0.96f};
    s.camera.skyBottom = {0.80f, 0.91f, 1.0f};
    // Fog shares the sky's lower colour, so distant ground melts into the horizon.
    s.fog = {true, FogMode::Linear, s.camera.skyBottom, 20.0f, 90.0f, 0.01f};

    // The box is 0.2 high and centred at y = -0.1, which puts the ground's surface at y = 0. The
    // heights below rest objects on that plane.
    Add(s, MakeBox({14.0f, 0.2f, 140.0f}), Lit({0.36f, 0.78f, 0.32f}), Place({0.0f, -0.1f, 60.0f}));

    // The capsule runner, half morphed into its wider blend shape.
    s.capsule = MakeCapsule(0.45f, 2.0f, 16);
    // Needs one delta per vertex, in the same order as the base. Each pushes x and z out by 80
    // percent at full weight, so weight 50 widens the 0.45 radius to 0.63 and weight 100 to 0.81.
    BlendShape fat{"Fat", {}, {}};
    for (const auto& v : s.capsule->vertices)
        fat.deltaVertices.push_back({v.x * 0.8f, 0.0f, v.z * 0.8f});
    s.capsule->blendShapes.push_back(fat);
    ApplyBlendShapes(*s.capsule, {50.0f}, *s.morphed);
    Add(s, s.morphed, Lit({1.0f, 0.45f, 0.7f}), Place({0.0f, 1.0f, 3.0f}));

    Add(s, MakeBox({1.0f, 1.0f, 1.0f}), Lit({0.92f, 0.22f, 0.2f}), Place({-1.6f, 0.5f, 5.0f}));
    // The top face is at 0.5 + 0.5 = 1.0 and the right face at -1.6 + 0.5 = -1.1. The camera sits
    // at x = 0, so it sees that side.
    s.boxTop = {-1.6f, 1.0f, 5.1f};
    s.boxSide = {-1.1f, 0.5f, 5.1f};
    Add(s, MakeRoundedBox({1.2f, 1.2f, 1.2f}, 0.25f, 4), Lit({1.0f, 0.6f, 0.1f}),
        Place({1.7f, 0.6f, 6.0f}, 25.0f));
    // Taken before Add, when the size equals the index the sphere is about to get.
    s.sphereItem = s.items.size();
    Add(s, MakeSphere(0.7f, 16, 10), Lit({1.0f, 0.9f, 0.2f}), Place({-1.2f, 0.7f, 11.0f}));
    Add(s, MakeCylinder(0.4f, 1.6f, 12), Lit({0.55f, 0.4f, 0.95f}), Place({-2.6f, 0.8f, 14.0f}));

    Material unlit = Lit({0.0f, 0.9f, 0.9f});
    unlit.lit = false;
    Add(s, MakeCone(0.6f, 1.5f, 10), unlit, Place({1.5f, 0.75f, 12.0f}));
    // A point on the cone's axis, inside the mesh; its pixel shows the surface in front of it.
    s.unlitCone = {1.5f, 0.55f, 12.0f};

    // Fog: the same box near and far.
    MeshPtr fogBox = MakeBox({1.0f, 1.0f, 1.0f});
    Add(s, fogBox, Lit({0.6f, 0.2f, 0.75f}), Place({2.3f, 0.5f, 9.0f}));
    Add(s, fogBox, Lit({0.6f, 0.2f, 0.75f}), Place({-2.0f, 0.5f, 60.0f}));
    // Both points lie on the faces towards the camera, half a unit before the centres at z = 9 and
    // z = 60.
    s.nearFog = {2.3f, 0.5f, 8.5f};
    s.farFog = {-2.0f, 0.5f, 59.5f};

    // Culling: a single-sided quad facing the camera shows, one turned away does not.
    MeshPtr small = MakeQuad(0.8f, 0.8f);
    Add(s, small, Lit({0.2f, 0.9f, 0.3f}), Place({-0.9f, 2.4f, 8.0f}));
    // Magenta occurs nowhere else in the scene, so its absence at this spot shows that the quad
    // was culled.
    Add(s, small, Lit({1.0f, 0.0f, 1.0f}), Place({0.9f, 2.4f, 8.0f}, 180.0f));
    s.facingQuad = {-0.9f, 2.4f, 8.0f};
    s.awayQuad = {0.9f, 2.4f, 8.0f};

    // Transparency order: the nearer blue panel is listed first; sorting must draw it last.
    MeshPtr panel = MakeQuad(2.0f, 1.5f);
    Material blue = Lit({0.15f, 0.45f, 1.0f});
    blue.color.w = 0.6f;
    blue.transparent = true;
    blue.doubleSided = true;
    Material red = blue;
    red.color = {1.0f, 0.15f, 0.1f, 0.6f};
    Add(s, panel, blue, Place({0.8f, 1.0f, 14.0f}));
    Add(s, panel, red, Place({0.0f, 1.0f, 16.0f}));
    // Blue covers x from -0.2 to 1.8 and red from -1 to 1, so x = 0.4 is the middle of their
    // shared strip.
    s.overlap = {0.4f, 1.0f, 14.0f};

    // The shop-preview camera: a model on a transparent background, drawn into the interface.
    s.previewCamera.position = {0.0f, 0.0f, -3.0f};
    s.previewCamera.fieldOfView = 50.0f;
    s.previewCamera.clearColor = {0.0f, 0.0f, 0.0f, 0.0f};
    s.previewCamera.target = preview;
    DrawItem box{MakeBox({1.2f, 1.2f, 1.2f}), 0, Lit({1.0f, 0.85f, 0.1f}), Place({0.0f, 0.0f, 0.0f}, 30.0f)};
    // Placed above the box so that an upside-down preview would be noticed.
    DrawItem ball{MakeSphere(0.35f, 12, 8), 0, Lit({0.95f, 0.1f, 0.1f}), Place({0.0f, 1.0f, 0.0f})};
    s.previewItems = {box, ball};
}

// [SECTION] Interface

struct Ui {
    glm::vec4 topBar, button, disc, clipped, preview;  // rects: x, y, w, h in pixels
};

// Anchored like a phone layout: a bar across the top, a row along the bottom, a preview top-right.
Ui MakeUi(glm::vec2 screen) {
    // Y grows downwards from the top, so b is the bottom edge. Sizes are fixed and only positions
    // follow the screen: at 540 x 960 the button starts at (170, 830).
    float w = screen.x, b = screen.y;
    return {{0, 0, w, 90},
            {w / 2 - 100, b - 130, 200, 80},
            {30, b - 140, 96, 96},
            {w - 148, b - 130, 120, 60},
            {w - 144, 110, 128, 128}};
}

// A disc as the font atlases encode glyphs: 128 on the edge, +16 per texel inside (spread 8).
TexturePtr MakeSdfDisc() {
    const int size = 64;
    const float radius = 20.0f, spread = 8.0f;
    std::vector<uint8_t> px(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Signed distance to the edge, positive inside, measured from texel centres (hence the
            // 0.5).
            float d = radius - std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
            // On the edge d = 0 gives 128, and 4 texels outside gives 64. The clamp matters: the
            // middle would reach about 440, which does not fit a byte, and beyond 8 texels outside
            // it would be negative.
            px[static_cast<size_t>(y * size + x)] =
                static_cast<uint8_t>(std::clamp(128.0f + d * 128.0f / spread, 0.0f, 255.0f));
        }
    return MakeTexture(size, size, TextureFormat::R8, px.data());
}

// Refills the batch from scratch, so calling it every frame does not pile up quads.
void BuildUi(UiBatch& batch, const Ui& ui, const TexturePtr& sdf, const RenderTargetPtr& preview) {
    batch.Clear();
    auto quad = [](glm::vec4 r, glm::vec4 color) {
        UiQuad q;
        q.position = {r.x, r.y};
        q.size = {r.z, r.w};
        q.color = color;
        return q;
    };
    batch.AddQuad(quad(ui.topBar, {0.0f, 0.0f, 0.0f, 0.35f}));
    batch.AddQuad(quad(ui.button, {1.0f, 0.55f, 0.1f, 1.0f}));
    UiQuad disc = quad(ui.disc, {1.0f, 1.0f, 1.0f, 1.0f});
    disc.style.texture = sdf;
    disc.style.text = true;
    // A texel is 16 of 255 steps, so 4 texels make about 0.25 of the encoded range. The disc is
    // drawn at 96 / 64 = 1.5 scale: the fill ends 30 pixels from the centre and the outline
    // reaches 36.
    disc.style.outlineWidth = 4.0f * 128.0f / (255.0f * 8.0f);  // 4 atlas texels
    batch.AddQuad(disc);
    UiQuad clipped = quad(ui.clipped, {0.1f, 0.85f, 0.2f, 1.0f});
    clipped.style.clip = true;
    // Keeps the left half only; the checks sample at 25 and 75 percent of the width, one on each
    // side of the cut.
    clipped.style.clipRect = {ui.clipped.x, ui.clipped.y, ui.clipped.z / 2, ui.clipped.w};
    batch.AddQuad(clipped);
    UiQuad pv = quad(ui.preview, {1.0f, 1.0f, 1.0f, 1.0f});
    // The quad refers to the target's texture, so the preview pass must be drawn before this
    // batch.
    pv.style.texture = preview->ColorTexture();
    batch.AddQuad(pv);
}

// [SECTION] Checks

struct Image {
    int w = 0, h = 0;
    const std::vector<uint8_t>* px = nullptr;
    // Expects four bytes per pixel with the top row first and returns RGB in 0..255, dropping
    // alpha. Points outside the image are clamped to its border, so a badly projected point reads
    // an edge pixel instead of foreign memory. The image must not be empty.
    glm::vec3 At(glm::vec2 p) const {
        int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        const uint8_t* c =
            px->data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return glm::vec3(c[0], c[1], c[2]);
    }
};

// Rec. 601 brightness weights, on the same 0..255 scale as the input.
float Luma(glm::vec3 c) {
    return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z;
}
// Straight-line RGB distance, so the tolerances below cover all three channels together.
float Dist(glm::vec3 a, glm::vec3 b) {
    return glm::length(a - b);
}
std::string Str(glm::vec3 c) {
    return fmt::format("({:.0f},{:.0f},{:.0f})", c.x, c.y, c.z);
}

// Valid only for an image drawn with this very scene and these rects. Runs every check even after
// a failure and returns how many failed.
int RunChecks(const Image& img, const Scene& s, const Ui& ui) {
    glm::vec2 size(img.w, img.h);
    // Must match the aspect the frame was drawn with, or the projected points miss their objects.
    float aspect = size.x / size.y;
    glm::mat4 view = s.camera.View(), proj = s.camera.Projection(aspect);
    auto screen = [&](glm::vec3 w) { return glm::vec2(WorldToScreenPoint(view, proj, w, size)); };
    // Expected sky at a pixel row, blended linearly down the image. Row 120 of 960 is one eighth
    // of the way, so red is 255 * (0.30 + 0.5 / 8), about 92.
    auto sky = [&](float y) { return 255.0f * glm::mix(s.camera.skyTop, s.camera.skyBottom, y / size.y); };
    auto center = [](glm::vec4 r, float fx = 0.5f, float fy = 0.5f) {
        return glm::vec2(r.x + r.z * fx, r.y + r.w * fy);
    };

    struct Check {
        const char* name;
        // Fills the string with the measured colours, which are printed for passes as well as
        // failures.
        std::function<bool(std::string&)> pass;
    };
    // The lambdas capture locals by reference, so the list must not outlive this call.
    std::vector<Check> checks = {
        {"sky gradient at the top",
         [&](std::string& why) {
             // Row 120 lies below the 90-pixel bar, so this reads bare sky.
             glm::vec3 c = img.At({size.x / 2, 120}), want = sky(120);
             why = Str(c) + " want " + Str(want);
             return Dist(c, want) < 16.0f;
         }},
        {"translucent top bar darkens the sky",
         [&](std::string& why) {
             // Black at 0.35 opacity leaves 0.65 of the sky; row 45 is the bar's middle.
             glm::vec3 c = img.At({size.x / 2, 45}), want = sky(45) * 0.65f;
             why = Str(c) + " want " + Str(want);
             return Dist(c, want) < 16.0f;
         }},
        {"box top lit brighter than its side away from the light",
         [&](std::string& why) {
             // The red threshold confirms that the box itself was hit before the two brightnesses
             // are compared.
             glm::vec3 top = img.At(screen(s.boxTop)), side = img.At(screen(s.boxSide));
             why = "top " + Str(top) + " side " + Str(side);
             return top.x > 150 && Luma(top) > Luma(side) + 15.0f;
         }},
        {"unlit cone shows its colour",
         [&](std::string& why) {
             // 0.9 * 255 is about 230, with no shading applied.
             glm::vec3 c = img.At(screen(s.unlitCone));
             why = Str(c);
             return Dist(c, {0, 230, 230}) < 12.0f;
         }},
        {"front face of a one-sided quad shows",
         [&](std::string& why) {
             glm::vec3 c = img.At(screen(s.facingQuad));
             why = Str(c);
             return c.y > c.x + 60 && c.y > c.z + 60;
         }},
        {"back face of a one-sided quad is culled",
         [&](std::string& why) {
             // Any colour far from magenta passes, since what lies behind the quad does not matter
             // here.
             glm::vec3 c = img.At(screen(s.awayQuad));
             why = Str(c);
             return Dist(c, {255, 0, 255}) > 120.0f;
         }},
        {"nearer translucent panel blends over the farther",
         [&](std::string& why) {
             // At 0.6 opacity the last panel drawn dominates. Before light and background, blue
             // last gives about 0.62 blue to 0.33 red, and red last gives 0.64 red to 0.30 blue.
             glm::vec3 c = img.At(screen(s.overlap));
             why = Str(c);
             return c.z > c.x + 20;
         }},
        {"far box fades into the fog",
         [&](std::string& why) {
             // A relative test: both boxes share one colour, so the far one must be clearly closer
             // to the fog than the near one, whatever the exact fog curve.
             glm::vec3 fog = 255.0f * s.fog.color;
             glm::vec3 nearC = img.At(screen(s.nearFog)), farC = img.At(screen(s.farFog));
             why = "near " + Str(nearC) + " far " + Str(farC);
             return Dist(farC, fog) < 0.6f * Dist(nearC, fog);
         }},
        {"button colour",
         [&](std::string& why) {
             glm::vec3 c = img.At(center(ui.button));
             why = Str(c);
             return Dist(c, {255, 140, 25}) < 8.0f;
         }},
        {"SDF disc: white fill, dark outline",
         [&](std::string& why) {
             // 33 pixels to the right falls midway through the outline, which runs from 30 to 36.
             glm::vec2 c = center(ui.disc);
             glm::vec3 fill = img.At(c), ring = img.At(c + glm::vec2(33, 0));
             why = "fill " + Str(fill) + " outline " + Str(ring);
             return fill.x > 235 && fill.y > 235 && fill.z > 235 && Luma(ring) < 50;
         }},
        {"clip rect cuts the quad",
         [&](std::string& why) {
             // The outside sample only has to be not green, because the scene shows through there.
             glm::vec3 in = img.At(center(ui.clipped, 0.25f)), out = img.At(center(ui.clipped, 0.75f));
             why = "inside " + Str(in) + " outside " + Str(out);
             return in.y > 190 && in.x < 50 && !(out.y > 190 && out.x < 50);
         }},
        {"render-target preview upright: ball above box",
         [&](std::string& why) {
             // With a 50 degree view from 3 units away, the ball's centre at y = 1 lands about 14
             // percent below the top of the preview. Flipped, that sample would miss both shapes.
             glm::vec3 ball = img.At(center(ui.preview, 0.5f, 0.15f)),
                       box = img.At(center(ui.preview, 0.5f, 0.55f));
             why = "ball " + Str(ball) + " box " + Str(box);
             return ball.x > ball.y + 80 && ball.x > ball.z + 80 && box.x > 150 && box.y > 130 && box.z < 90;
         }},
    };
    int failed = 0;
    for (const auto& c : checks) {
        std::string why;
        bool ok = c.pass(why);
        failed += ok ? 0 : 1;
        std::printf("%s  %s: %s\n", ok ? "ok  " : "FAIL", c.name, why.c_str());
    }
    return failed;
}

// The GPU caches re-upload what changed and free what is gone; the null backend counts the same frame
// the same way.
int CheckBackends(GlRenderer& gl, Scene& s, const std::function<void(Renderer&)>& frame) {
    // Must follow at least one drawn GL frame, or the steady-frame test would count first uploads.
    // The steps build on each other and leave the scene changed. Returns the number of failures.
    int failed = 0;
    auto report = [&](bool ok, const char* name, const std::string& why) {
        failed += ok ? 0 : 1;
        std::printf("%s  %s: %s\n", ok ? "ok  " : "FAIL", name, why.c_str());
    };
    NullRenderer null;
    // Both backends draw identical scene state, so their counts can be compared exactly.
    frame(null);
    frame(gl);
    RenderStats g = gl.Stats(), n = null.Stats();
    report(g.drawCalls == n.drawCalls && g.triangles == n.triangles && g.culled == n.culled,
           "null backend counts as GL does",
           fmt::format("gl {}/{}/{} null {}/{}/{} (draws/triangles/culled)", g.drawCalls, g.triangles,
                       g.culled, n.drawCalls, n.triangles, n.culled));
    report(g.meshUploads == 0 && g.textureUploads == 0, "nothing re-uploaded in a steady frame",
           fmt::format("{} mesh, {} texture uploads", g.meshUploads, g.textureUploads));

    // Rewrites the mesh object that is already cached. Nothing else changed, so exactly one upload
    // is expected.
    ApplyBlendShapes(*s.capsule, {100.0f}, *s.morphed);
    frame(gl);
    report(gl.Stats().meshUploads == 1, "a morphed mesh is uploaded again",
           fmt::format("{} mesh uploads", gl.Stats().meshUploads));

    // Read before the erase, while the sphere is still cached.
    size_t before = gl.CachedMeshCount();
    // Later items move down by one, so sphereItem is stale from here on.
    s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(s.sphereItem));  // its only owner
    // Gives the cache SWEEP_FRAMES frames to drop the entry.
    for (int i = 0; i < Renderer::SWEEP_FRAMES; ++i)
        frame(gl);
    report(gl.CachedMeshCount() == before - 1, "a destroyed mesh leaves the cache",
           fmt::format("{} cached before, {} after", before, gl.CachedMeshCount()));
    return failed;
}

// The game's budget: 200 meshes of about 250 triangles and 50 interface quads. Prints the mean
// frame time; the number is for people, nothing asserts on it.
int RunStress(Window& window, Renderer& r, int frames) {
    Scene s;
    // Reuses the camera, light and fog, then discards the items; the preview pass is never drawn
    // here, so a null target is enough.
    BuildScene(s, nullptr);
    s.items.clear();
    MeshPtr ball = MakeSphere(0.5f, 18, 8);
    for (int i = 0; i < 200; ++i) {
        // Ten columns from x = -4.5 to 4.5 and twenty rows from z = 2 to 30.5. The integer
        // division in i / 10 picks the row.
        float x = static_cast<float>(i % 10) - 4.5f, z = 2.0f + 1.5f * static_cast<float>(i / 10);
        Material m =
            Lit({0.3f + 0.07f * static_cast<float>(i % 10), 0.5f, 0.9f - 0.04f * static_cast<float>(i / 10)});
        // Every seventeenth ball, 12 of the 200, takes the translucent path.
        m.transparent = i % 17 == 0;
        m.color.w = m.transparent ? 0.5f : 1.0f;
        Add(s, ball, m, Place({x, 0.5f, z}, static_cast<float>(i) * 7.0f));
    }
    UiBatch batch;
    using Clock = std::chrono::steady_clock;
    Clock::time_point start{};
    // Ten extra frames run before the clock starts, and the mean divides by frames alone. frames
    // must be positive, which the caller ensures.
    for (int f = 0; f < frames + 10; ++f) {
        if (f == 10) start = Clock::now();  // after warm-up and uploads
        glm::ivec2 px = window.DrawableSize();
        batch.Clear();
        for (int i = 0; i < 50; ++i) {
            UiQuad q;
            // Two rows of 25, at y = 20 and y = 620. The batch is rebuilt inside the loop, so
            // filling it is part of the measured time.
            q.position = {20.0f + 24.0f * static_cast<float>(i % 25),
                          20.0f + 600.0f * static_cast<float>(i / 25)};
            q.size = {20.0f, 40.0f};
            q.color = {1.0f, 1.0f, 1.0f, 0.8f};
            batch.AddQuad(q);
        }
        r.BeginFrame(px.x, px.y);
        r.DrawScene(s.camera, s.items, s.light, s.fog);
        r.DrawUi(batch);
        r.EndFrame();
        window.Swap();
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    const RenderStats& st = r.Stats();
    std::printf("stress: %d draw calls, %d triangles at %dx%d: %.2f ms per frame (%.0f fps)\n", st.drawCalls,
                st.triangles, window.DrawableSize().x, window.DrawableSize().y, ms, 1000.0 / ms);
    return 0;
}

}  // namespace

// Exits with 2 when the size or the graphics setup fails, and with 1 when the capture, the PNG or
// a check fails.
int main(int argc, char** argv) {
    CLI::App app("Draws a test scene with the GL renderer and writes it as PNG");
    std::string out = "render_smoke.png";
    std::string sizeText = "540x960";
    int frames = 3;
    bool check = false;
    int stress = 0;
    app.add_option("--out", out, "PNG file to write");
    app.add_option("--size", sizeText, "window size WxH");
    app.add_option("--frames", frames, "frames to draw before the capture")->check(CLI::Range(1, 10000));
    app.add_flag("--check", check, "verify the colours of the written PNG; non-zero exit on a mismatch");
    app.add_option("--stress", stress, "instead: time N frames of the game's mesh and interface budget");
    std::string gl = "gl33";
    app.add_option("--gl", gl, "gl33 (GL 3.3 core) or es3 (GLES 3.0)")->check(CLI::IsMember({"gl33", "es3"}));
    // Returns from main by itself on a parse error or a help request.
    CLI11_PARSE(app, argc, argv);
    int w = 0, h = 0;
    if (std::sscanf(sizeText.c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64) {
        std::fprintf(stderr, "render_smoke: --size: expected WxH of at least 64x64, got '%s'\n",
                     sizeText.c_str());
        return 2;
    }

    std::string error;
    WindowConfig config;
    config.title = "render_smoke";
    config.width = w;
    config.height = h;
    // Waiting for the display would hide the real frame time in the stress run.
    config.vsync = false;
    config.api = gl == "es3" ? GlApi::Es30 : GlApi::Gl33;
    auto window = Window::Create(config, error);
    if (!window) {
        std::fprintf(stderr, "render_smoke: %s\n", error.c_str());
        return 2;
    }
    int failed = 0;
    {
        // The enclosing block destroys the renderer and the scene's resources before the window,
        // since GL objects need a live context.
        auto renderer = GlRenderer::Create(error);
        if (!renderer) {
            std::fprintf(stderr, "render_smoke: %s\n", error.c_str());
            return 2;
        }
        if (stress > 0) return RunStress(*window, *renderer, stress);
        // The same 128 x 128 as the preview rect in MakeUi, so target pixels map one to one onto
        // the screen.
        RenderTargetPtr preview = renderer->CreateRenderTarget(128, 128);
        if (!preview) return 2;
        Scene scene;
        BuildScene(scene, preview);
        UiBatch batch;
        // Lives outside the lambda because RunChecks needs the rects of the last frame drawn.
        Ui ui{};
        TexturePtr sdf = MakeSdfDisc();
        std::vector<uint8_t> pixels;
        int pw = 0, ph = 0;
        // Takes the base Renderer so that CheckBackends can run the same frame on both backends.
        // The preview pass comes first because the interface quad samples its result.
        auto drawFrame = [&](Renderer& r, glm::ivec2 px) {
            ui = MakeUi(px);
            r.BeginFrame(px.x, px.y);
            r.DrawScene(scene.previewCamera, scene.previewItems, scene.light, FogSettings{});
            r.DrawScene(scene.camera, scene.items, scene.light, scene.fog);
            BuildUi(batch, ui, sdf, preview);
            r.DrawUi(batch);
            r.EndFrame();
        };
        for (int f = 0; f < frames; ++f) {
            drawFrame(*renderer, window->DrawableSize());
            const RenderStats& st = renderer->Stats();
            std::printf("frame %d: %d draw calls, %d triangles, %d culled, %d mesh and %d texture uploads\n",
                        f, st.drawCalls, st.triangles, st.culled, st.meshUploads, st.textureUploads);
            // Read before the swap, after which the back buffer's content is undefined.
            if (f == frames - 1 && !renderer->ReadPixels(pixels, pw, ph)) {
                std::fprintf(stderr, "render_smoke: cannot read the frame back\n");
                return 1;
            }
            window->Swap();
        }
        if (!WritePng(out, pixels, pw, ph)) return 1;
        std::printf("wrote %s (%dx%d)\n", out.c_str(), pw, ph);
        if (check) {
            // Loads the file back from disk, so writing and decoding the PNG are tested too. Image
            // only points at these pixels, so png must stay alive during the checks.
            TexturePtr png = LoadTexture(out);
            if (!png) return 1;
            failed = RunChecks(Image{png->width, png->height, &png->pixels}, scene, ui);
            failed +=
                CheckBackends(*renderer, scene, [&](Renderer& r) { drawFrame(r, window->DrawableSize()); });
        }
    }
    return failed == 0 ? 0 : 1;
}
