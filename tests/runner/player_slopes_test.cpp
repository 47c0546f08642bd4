// The runner on roads with height: built segments with their mesh colliders, the kit's capsule
// and controller, the pointer held. Forward speed, contact with the surface, and jumps that take
// off and land on slopes.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_filter.h"
#include "road/road.h"
#include "road/solid_road.h"
#include "runner/kicker.h"
#include "runner/player_controller.h"
#include "runner/runner_test_support.h"

namespace {

constexpr glm::vec2 kCentre{270, 480};
constexpr float kDt = 1.0f / 60.0f;
constexpr float kRadius = 0.5f;

// A segment's control points as offsets from its start in world space.
using Offsets = std::vector<glm::vec3>;
struct Segment {
    Offsets points;
    float smooth = 0.2f;
};

// Offsets of a straight ramp: `flat` level, then `rise` over `run` (negative rise: down), then
// `flat` level again.
Offsets Ramp(float flat, float run, float rise) {
    return {{0, 0, 0}, {0, 0, flat}, {0, rise, flat + run}, {0, rise, flat + run + flat}};
}

struct Frame {
    glm::vec3 at;
    float clearance;
    bool grounded;
    bool jumping;
};

class PlayerSlopesTest : public RunnerTest {
  protected:
    void SetUp() override {
        RunnerTest::SetUp();
        MainCamera();
    }

    // Segments chained as the level tools chain them (each turned to the last direction of the
    // one before), built, with their colliders in the world.
    void Road(const std::vector<Segment>& segments) {
        auto* root = engine::GameObject::Create("Road");
        auto* road = root->AddComponent<RoadCreator::Road>();
        glm::vec3 out{0, 0, 1};
        for (size_t i = 0; i < segments.size(); ++i) {
            const Offsets& w = segments[i].points;
            auto* g = engine::GameObject::Create("Segment" + std::to_string(i));
            g->transform()->SetParent(root->transform());
            const glm::quat turn = engine::LookRotation(out, engine::kUp);
            auto* seg = g->AddComponent<RoadCreator::SolidRoad>();
            seg->Geometry().smooth = segments[i].smooth;
            seg->Geometry().thickness = 2.0f;
            for (const glm::vec3& p : w)
                seg->Geometry().points.push_back(glm::inverse(turn) * p);
            g->AddComponent<engine::MeshFilter>();
            g->AddComponent<engine::MeshCollider>();
            segs.push_back(seg);
            out = engine::Normalize(w.back() - w[w.size() - 2]);
        }
        road->ValidateLevelPart();
        Frames(2);  // the road builds when it starts; its meshes reach the world at the next step
    }

    // The kit's runner (capsule, controller with the kit's jump) standing at z on the road.
    void Runner(float z, float height) {
        runner = engine::GameObject::Create("Runner");
        runner->SetTag("Player");
        runner->transform()->SetPosition({0.0f, height + 0.02f, z});
        auto* cc = runner->AddComponent<engine::CharacterController>();
        cc->height = 2.07f;
        cc->radius = kRadius;
        cc->center = {0.0f, 1.035f, 0.0f};
        pc = runner->AddComponent<PlayerController>();
        pc->roadWidth = 3.0f;
        pc->jumpVelocity = 8.0f;
        pc->jumpGravity = 16.0f;
        pc->xPosition = 0.0f;
        Frames(3);  // settle
    }

    // Height of the road's centre line below z (the surface between samples is flat).
    float Surface(float z) const {
        float best = -1e9f;
        for (const RoadCreator::SolidRoad* seg : segs) {
            const auto& pts = seg->Geometry().evenlySpacedPoints;
            const engine::Transform* t = seg->transform();
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                const glm::vec3 a = t->TransformPoint(pts[i]), b = t->TransformPoint(pts[i + 1]);
                if (z < a.z || z > b.z || b.z - a.z < 1e-6f) continue;
                best = std::max(best, a.y + (b.y - a.y) * (z - a.z) / (b.z - a.z));
            }
        }
        return best;
    }
    // How far the capsule's foot is above the road under it; a capsule resting on a slope stands
    // a little above the point under its centre.
    float Clearance() const {
        const glm::vec3 p = runner->transform()->Position();
        return p.y - Surface(p.z);
    }

    // Holds the pointer for n frames, recording each.
    std::vector<Frame> Run(int n) {
        std::vector<Frame> out;
        for (int i = 0; i < n; ++i) {
            Frames(1);
            out.push_back({runner->transform()->Position(), Clearance(),
                           runner->GetComponent<engine::CharacterController>()->IsGrounded(), pc->jumping});
        }
        return out;
    }

    std::vector<RoadCreator::SolidRoad*> segs;
    engine::GameObject* runner = nullptr;
    PlayerController* pc = nullptr;
};

// Foot clearance allowed on a road of slopes up to 25 degrees: the cap's offset on the slope and
// the skin.
constexpr float kMaxClearance = kRadius * (1.0f / 0.906f - 1.0f) + 0.03f;

::testing::AssertionResult OnTheRoad(const std::vector<Frame>& frames, size_t from, size_t to,
                                     float forwardSpeed) {
    for (size_t i = std::max<size_t>(from, 1); i < to && i < frames.size(); ++i) {
        const auto& f = frames[i];
        const float v = (f.at.z - frames[i - 1].at.z) / kDt;
        if (std::abs(v - forwardSpeed) > 0.05f * forwardSpeed)
            return ::testing::AssertionFailure()
                   << "frame " << i << " at z " << f.at.z << ": forward speed " << v;
        if (f.clearance > kMaxClearance || f.clearance < -0.01f)
            return ::testing::AssertionFailure()
                   << "frame " << i << " at z " << f.at.z << ": foot " << f.clearance << " above the road";
        if (!f.grounded)
            return ::testing::AssertionFailure() << "frame " << i << " at z " << f.at.z << ": airborne";
    }
    return ::testing::AssertionSuccess();
}

struct SlopeCase {
    float degrees;
    bool up;
};

std::string Name(const ::testing::TestParamInfo<SlopeCase>& info) {
    return std::string(info.param.up ? "up_" : "down_") +
           std::to_string(static_cast<int>(info.param.degrees));
}

class RunSlopeTest : public PlayerSlopesTest, public ::testing::WithParamInterface<SlopeCase> {};

// Full speed over a ramp of the given slope: forward speed within 5 % every frame, the foot on
// the surface (no hops over the bends, no stall at the foot of the ramp).
TEST_P(RunSlopeTest, KeepsItsForwardSpeedAndTheSurface) {
    const SlopeCase c = GetParam();
    const float rise = std::tan(glm::radians(c.degrees)) * 16.0f * (c.up ? 1.0f : -1.0f);
    Road({{Ramp(12.0f, 16.0f, rise)}});
    Runner(2.0f, 0.0f);
    Press(kCentre);
    const auto frames = Run(7 * 60);  // 35 units: over the ramp and onto the level beyond
    EXPECT_TRUE(OnTheRoad(frames, 30, frames.size(), 5.0f));
    EXPECT_NEAR(frames.back().at.y - rise, 0.0f, kMaxClearance);
}

INSTANTIATE_TEST_SUITE_P(Slopes, RunSlopeTest,
                         ::testing::Values(SlopeCase{0, true}, SlopeCase{5, true}, SlopeCase{10, true},
                                           SlopeCase{15, true}, SlopeCase{20, true}, SlopeCase{25, true},
                                           SlopeCase{5, false}, SlopeCase{10, false}, SlopeCase{15, false},
                                           SlopeCase{20, false}, SlopeCase{25, false}),
                         Name);

// A hill as the level kit lays one out inside a segment (rounded ramps), then one whose slopes
// run over the seams between segments, each segment turned along the last one's end.
TEST_F(PlayerSlopesTest, OverHillsOfSeveralSegments) {
    const float h = 3.0f, a = 4.0f, l = 40.0f;
    Road({{{{0, 0, 0}, {0, 0, 20}}},
          {{{0, 0, 0}, {0, 0, a}, {0, h, a + 10}, {0, h, l - a - 10}, {0, 0, l - a}, {0, 0, l}}, 0.45f},
          {{{0, 0, 0}, {0, 0, 6}, {0, 2.5f, 16}}},            // ends on the way up
          {{{0, 0, 0}, {0, 1, 4}, {0, 1, 10}, {0, -2, 22}}},  // on over the top, ends going down
          {{{0, 0, 0}, {0, -0.5f, 2}, {0, -0.5f, 24}}}});
    ASSERT_NEAR(Surface(76.0f), 2.5f, 0.01f);  // the seam on the way up
    ASSERT_NEAR(Surface(98.0f), 0.5f, 0.01f);  // the seam on the way down
    Runner(2.0f, 0.0f);
    Press(kCentre);
    const auto frames = Run(22 * 60);  // to z = 112
    EXPECT_TRUE(OnTheRoad(frames, 30, frames.size(), 5.0f));
    EXPECT_NEAR(frames.back().at.y, 0.0f, kMaxClearance);
}

struct JumpCase {
    const char* name;
    float degrees;  // negative: down
    bool kicker;    // a kicker on the slope, else the jump key
};

class JumpSlopeTest : public PlayerSlopesTest, public ::testing::WithParamInterface<JumpCase> {};

// A jump (the kit's: 1 s, 10 units forward) taken on a ramp lands on it: it rises clear of the
// slope, never stalls against it nor drops onto it, and lands on the surface as the jump ends.
TEST_P(JumpSlopeTest, TakesOffAndLandsOnTheSlope) {
    const JumpCase c = GetParam();
    const float rise = std::tan(glm::radians(c.degrees)) * 30.0f;
    Road({{Ramp(12.0f, 30.0f, rise)}});
    constexpr float kTakeOff = 19.0f;
    if (c.kicker) {
        auto* k = engine::GameObject::Create("Kicker");
        k->SetActive(false);
        k->transform()->SetPosition({0.0f, Surface(kTakeOff), kTakeOff});
        auto* box = k->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {2.4f, 1.0f, 1.2f};
        box->center = {0.0f, 0.5f, 0.0f};
        k->AddComponent<Kicker>();
        k->SetActive(true);
    }
    Runner(2.0f, 0.0f);
    Press(kCentre);
    std::vector<Frame> frames = Run(static_cast<int>((kTakeOff - 2.5f) / 5.0f * 60.0f));
    if (!c.kicker) Key(engine::Key::Space);
    const auto rest = Run(3 * 60);
    frames.insert(frames.end(), rest.begin(), rest.end());
    const size_t start = static_cast<size_t>(
        std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.jumping; }) -
        frames.begin());
    ASSERT_LT(start, frames.size()) << "no jump";

    size_t landed = 0;
    float highest = 0.0f;
    for (size_t i = start + 1; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const Frame& before = frames[i - 1];
        SCOPED_TRACE(::testing::Message() << "frame " << i << " at z " << f.at.z);
        highest = std::max(highest, f.clearance);
        const float v = (f.at.z - before.at.z) / kDt;
        EXPECT_NEAR(v, before.jumping ? 10.0f : 5.0f, 0.5f);
        EXPECT_LT(std::abs(f.at.y - before.at.y), 0.4f);  // no drop onto the slope
        if (!landed && before.jumping && !f.jumping) landed = i;
        if (landed) {
            EXPECT_LE(f.clearance, kMaxClearance);
        }
        if (landed && i > landed) {
            EXPECT_TRUE(f.grounded);
        }
    }
    EXPECT_GT(landed, start + 50);  // about a second in the air
    EXPECT_GT(highest, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Slopes, JumpSlopeTest,
                         ::testing::Values(JumpCase{"flat", 0, false}, JumpCase{"up_15", 15, false},
                                           JumpCase{"up_25", 25, false}, JumpCase{"down_15", -15, false},
                                           JumpCase{"down_25", -25, false},
                                           JumpCase{"kicker_up_20", 20, true},
                                           JumpCase{"kicker_down_20", -20, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
