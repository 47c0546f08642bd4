/*
 * Fixes the conventions of the camera math: a left-handed camera space looking along +z, OpenGL
 * clip space with depth from -1 to 1, and screen pixels counted from the top left. Two tables
 * check PerspectiveLH and ViewMatrix on their own. The later tests combine them as projection
 * times view, first to check triangle winding, then to check that WorldToScreenPoint and
 * ScreenPointToRay undo each other.
 */
#include <gtest/gtest.h>

#include "platform/engine/math.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/projection.h"

namespace {

struct ClipCase {
    const char* name;
    glm::vec3 camSpace;
    bool inFront;      // w > 0
    float ndcZ;        // checked when inFront; NaN: only range-checked
    int signX, signY;  // expected sign of ndc x, y
};

void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class PerspectiveMapping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(PerspectiveMapping, LeftHandedCameraSpaceToGlClip) {
    const ClipCase& c = GetParam();
    // The NearPlane and FarPlane cases take their depths from the 0.5 and 100 given here; 0.5625
    // is the width over height of a portrait 540 x 960 screen.
    glm::mat4 p = engine::PerspectiveLH(60.0f, 0.5625f, 0.5f, 100.0f);
    glm::vec4 clip = p * glm::vec4(c.camSpace, 1.0f);
    EXPECT_EQ(clip.w > 0.0f, c.inFront);
    // Dividing by a negative w would mirror x and y, so a point behind the camera has no useful
    // ndc and its remaining fields go unread.
    if (!c.inFront) return;
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    EXPECT_GE(ndc.z, -1.0f - 1e-5f);
    EXPECT_LE(ndc.z, 1.0f + 1e-5f);
    if (!std::isnan(c.ndcZ)) {
        EXPECT_NEAR(ndc.z, c.ndcZ, 1e-4f);
    }
    // Turns a float into -1, 0 or 1 with a small dead zone. RightStaysRight gives x of about 0.31,
    // so 1 - 0 = 1.
    EXPECT_EQ((ndc.x > 1e-6f) - (ndc.x < -1e-6f), c.signX);
    EXPECT_EQ((ndc.y > 1e-6f) - (ndc.y < -1e-6f), c.signY);
}

// NaN does not compare equal even to itself, which is why the test asks std::isnan.
const float ANY = std::nanf("");

INSTANTIATE_TEST_SUITE_P(All, PerspectiveMapping,
                         ::testing::Values(ClipCase{"Ahead", {0, 0, 10}, true, ANY, 0, 0},
                                           ClipCase{"NearPlane", {0, 0, 0.5f}, true, -1.0f, 0, 0},
                                           ClipCase{"FarPlane", {0, 0, 100}, true, 1.0f, 0, 0},
                                           ClipCase{"RightStaysRight", {1, 0, 10}, true, ANY, 1, 0},
                                           ClipCase{"UpStaysUp", {0, 1, 10}, true, ANY, 0, 1},
                                           ClipCase{"Behind", {0, 0, -5}, false, ANY, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 90 degrees the half height equals the depth, 5 at depth 5, and aspect 2 doubles that to a
// half width of 10. Both points therefore land on the edge, at ndc 1.
TEST(PerspectiveLH, FieldOfViewIsVerticalInDegrees) {
    glm::mat4 p = engine::PerspectiveLH(90.0f, 2.0f, 0.1f, 10.0f);
    glm::vec4 top = p * glm::vec4(0, 5, 5, 1);     // 45 degrees up: the top edge
    glm::vec4 right = p * glm::vec4(10, 0, 5, 1);  // aspect 2: twice as wide
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-5f);
    EXPECT_NEAR(right.x / right.w, 1.0f, 1e-5f);
}

struct ViewCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 forward;
    glm::vec3 world;
    glm::vec3 camSpace;
};

void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewMatrixCases : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewMatrixCases, WorldToCameraSpace) {
    const ViewCase& c = GetParam();
    glm::mat4 v = engine::ViewMatrix(c.position, engine::LookRotation(c.forward));
    glm::vec3 got = glm::vec3(v * glm::vec4(c.world, 1.0f));
    // Compares by distance because the rotation leaves rounding errors that exact equality would
    // reject.
    EXPECT_LT(glm::length(got - c.camSpace), 1e-4f) << got.x << ", " << got.y << ", " << got.z;
}

// Moved subtracts the camera position: (0, 1, 0) - (0, 1, -5) = (0, 0, 5). LookingDown has a
// forward parallel to the vertical axis, where the roll is ambiguous; its point lies on the view
// axis, so the expected x and y are 0 for whichever roll LookRotation picks.
INSTANTIATE_TEST_SUITE_P(
    All, ViewMatrixCases,
    ::testing::Values(ViewCase{"Identity", {0, 0, 0}, {0, 0, 1}, {1, 2, 3}, {1, 2, 3}},
                      ViewCase{"Moved", {0, 1, -5}, {0, 0, 1}, {0, 1, 0}, {0, 0, 5}},
                      // looking along +x, the world's -z lies on the camera's right
                      ViewCase{"TurnedRight", {0, 0, 0}, {1, 0, 0}, {0, 0, -2}, {2, 0, 0}},
                      ViewCase{"LookingDown", {0, 10, 0}, {0, -1, 0}, {0, 0, 0}, {0, 0, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// The projection must keep on-screen winding: triangles facing the camera are clockwise in ndc
// (glFrontFace(GL_CW)), triangles facing away counter-clockwise.
TEST(Projection, FacingTrianglesAreClockwiseOnScreen) {
    engine::MeshPtr box = engine::MakeBox({1, 1, 1});
    // Beyond the +x, +y and -z sides of the box, so three faces of two triangles each look at the
    // camera.
    glm::vec3 eye(1.5f, 2.0f, -3.0f);
    glm::mat4 vp =
        engine::PerspectiveLH(60.0f, 1.0f, 0.1f, 50.0f) * engine::ViewMatrix(eye, engine::LookRotation(-eye));
    const auto& idx = box->submeshes[0];
    int facing = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
        glm::vec2 s[3];
        for (int k = 0; k < 3; ++k) {
            glm::vec4 c = vp * glm::vec4(box->vertices[idx[t + static_cast<size_t>(k)]], 1.0f);
            s[k] = glm::vec2(c) / c.w;
        }
        // Twice the signed area. Going up and then right, (0,0), (0,1), (1,0) gives 0 * 0 - 1 * 1
        // = -1, which is clockwise.
        float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        glm::vec3 a = box->vertices[idx[t]];
        // Decided in world space from the normal alone, independently of the projected winding it
        // is compared with.
        bool faces = glm::dot(box->normals[idx[t]], eye - a) > 0.0f;
        facing += faces;
        EXPECT_EQ(area < 0.0f, faces) << "triangle " << t / 3;  // negative area = clockwise with y up
    }
    EXPECT_EQ(facing, 6);  // three faces seen from a corner-ish view
}

TEST(Projection, ScreenRayAndWorldToScreenAgree) {
    glm::vec3 eye(0, 3, -6);
    glm::mat4 view = engine::ViewMatrix(eye, engine::LookRotation({0, -0.3f, 1}));
    // The aspect has to match size, or points and rays would disagree horizontally.
    glm::mat4 proj = engine::PerspectiveLH(60.0f, 540.0f / 960.0f, 0.3f, 100.0f);
    glm::vec2 size(540, 960);
    struct {
        glm::vec3 world;
    } cases[] = {{{0, 0, 5}}, {{2, 1, 10}}, {{-3, 0, 20}}};
    for (const auto& c : cases) {
        glm::vec3 s = engine::WorldToScreenPoint(view, proj, c.world, size);
        EXPECT_GT(s.z, 0.0f);
        // Drops the depth in s.z, so the ray can restore the direction to the point but not its
        // distance; hence the comparison of directions.
        engine::Ray ray = engine::ScreenPointToRay(proj * view, glm::vec2(s), size);
        glm::vec3 toPoint = engine::Normalize(c.world - ray.origin);
        // A cosine above 0.99999 allows about a quarter of a degree.
        EXPECT_GT(glm::dot(toPoint, ray.direction), 0.99999f);
    }
    // the centre pixel looks straight ahead; the top-left pixel is up and to the left
    engine::Ray centre = engine::ScreenPointToRay(proj * view, size * 0.5f, size);
    EXPECT_GT(glm::dot(centre.direction, engine::Normalize({0, -0.3f, 1})), 0.99999f);
    // One unit left and one up from the eye, three ahead. With the origin at the top left, both
    // pixel coordinates must come out below the centre (270, 480).
    glm::vec3 topLeft = engine::WorldToScreenPoint(view, proj, eye + glm::vec3(-1, 1, 3), size);
    EXPECT_LT(topLeft.x, size.x / 2);
    EXPECT_LT(topLeft.y, size.y / 2);
}

}  // namespace
