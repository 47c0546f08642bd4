/*
 * Drives ParticleBurst through its life: a pool sized at creation, a burst started by Play, motion
 * and fading advanced by Simulate, and draw items collected for the renderer. Tests set the public
 * fields first, then play, step time by hand and read AliveCount or the item list. That list is
 * gathered by a static call over the bursts in the scene, so a leftover burst would leak into
 * later checks. The last two tests go through RenderSystem and a loaded scene instead of manual
 * steps alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine_test_support.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/render_system.h"

using namespace engine;

namespace {

class ParticleBurstTest : public EngineTest {
  protected:
    // The pool already has its default 16 slots when this returns. A test that changes count
    // afterwards must call OnCreate again for it to take effect.
    ParticleBurst* MakeBurst(glm::vec3 at = glm::vec3(0.0f)) {
        GameObject* g = GameObject::Create("Burst");
        g->transform()->localPosition = at;
        auto* b = g->AddComponent<ParticleBurst>();
        return b;
    }
    // Covers more than one burst: whatever is playing on an active object ends up in the list.
    static std::vector<DrawItem> Items() {
        std::vector<DrawItem> items;
        ParticleBurst::AppendDrawItems(items);
        return items;
    }
};

}  // namespace

TEST_F(ParticleBurstTest, AllLiveUntilTheirLifetimeThenGone) {
    ParticleBurst* b = MakeBurst();
    b->lifetime = 0.5f;
    EXPECT_FALSE(b->IsPlaying());
    b->Play();
    EXPECT_EQ(b->AliveCount(), 16);
    for (int i = 0; i < 29; ++i)
        b->Simulate(1.0f / 60.0f);  // 0.483 s
    EXPECT_EQ(b->AliveCount(), 16);
    EXPECT_EQ(Items().size(), 16u);
    // Brings the total to about 0.517 s, past the 0.5 s lifetime that the particles share, so they
    // vanish together.
    b->Simulate(1.0f / 30.0f);
    EXPECT_EQ(b->AliveCount(), 0);
    EXPECT_TRUE(Items().empty());

    b->Play();  // again, from the same pool
    EXPECT_EQ(b->AliveCount(), 16);
    b->Stop();
    EXPECT_FALSE(b->IsPlaying());
    b->lifetime = 0.0f;
    b->Play();  // nothing to live for
    EXPECT_EQ(b->AliveCount(), 0);
}

TEST_F(ParticleBurstTest, ThePoolIsAllocatedOnceAtCreation) {
    ParticleBurst* b = MakeBurst();
    b->count = 200;  // read at creation only: this one keeps its 16
    size_t capacity = b->PoolCapacity();
    EXPECT_EQ(capacity, 16u);
    for (int round = 0; round < 3; ++round) {
        b->Play();
        for (int i = 0; i < 60; ++i)
            b->Simulate(1.0f / 60.0f);
        EXPECT_EQ(b->PoolCapacity(), capacity);
    }
    std::vector<DrawItem> items;
    // Room for exactly the 16 particles, so a list that was replaced or grown would show up as
    // another capacity.
    items.reserve(16);
    b->Play();
    ParticleBurst::AppendDrawItems(items);
    EXPECT_EQ(items.capacity(), 16u);  // drawing fills the caller's list in place
}

TEST_F(ParticleBurstTest, ParticlesFlyInsideTheConeAndFallWithGravity) {
    // The spread is measured from the emitter's up axis to the edge of the cone, so 180 covers the
    // whole sphere.
    struct Case {
        const char* what;
        glm::vec3 rotation;  // of the emitter, euler degrees
        float spread;
    } cases[] = {
        {"up, narrow", {0, 0, 0}, 20}, {"turned onto +x", {0, 0, -90}, 45}, {"every way", {0, 0, 0}, 180}};
    for (const Case& c : cases) {
        ParticleBurst* b = MakeBurst({1, 2, 3});
        b->transform()->localRotation = EulerDegrees(c.rotation);
        // Read back after the turn, so the angle check follows the emitter; the -90 degrees about
        // z bring up onto +x.
        glm::vec3 up = b->transform()->Up();
        b->count = 64;
        b->OnCreate();  // re-size the pool for the new count
        b->spread = c.spread;
        // Without gravity or random speed the paths are straight and equally long, which is what
        // lets the distance be checked so tightly.
        b->gravity = 0.0f;
        b->speedRandomness = 0.0f;
        b->Play();
        b->Simulate(0.1f);
        float widest = 0.0f;
        for (const DrawItem& d : Items()) {
            glm::vec3 off = glm::vec3(d.model[3]) - glm::vec3(1, 2, 3);
            EXPECT_NEAR(glm::length(off), 0.4f, 1e-4f) << c.what;  // speed 4 for 0.1 s
            // Rounding can push the dot product just past 1, where acos gives NaN. std::max would
            // then keep the old widest and quietly ignore that particle, hence the clamp.
            widest = std::max(widest,
                              glm::degrees(std::acos(std::clamp(glm::dot(Normalize(off), up), -1.0f, 1.0f))));
        }
        EXPECT_LE(widest, c.spread + 0.01f) << c.what;
        EXPECT_GT(widest, c.spread * 0.7f) << c.what;  // and they do spread
        // Items would otherwise mix this burst's particles into the next case, and into the
        // front() check after the loop.
        b->gameObject()->SetActive(false);
    }

    // straight up at 5 with gravity 10: the top of the arc at 0.5 s, 1.25 high
    ParticleBurst* b = MakeBurst();
    b->spread = 0.0f;
    b->speed = 5.0f;
    b->speedRandomness = 0.0f;
    b->gravity = 10.0f;
    b->lifetime = 2.0f;
    b->Play();
    // 500 steps of 0.001 s reach 0.5 s. Adding gravity step by step is off by about 10 * 0.5 *
    // 0.001 / 2 = 0.0025, inside the 0.01 tolerance; steps of 1/60 s would miss by about 0.04.
    for (int i = 0; i < 500; ++i)
        b->Simulate(0.001f);
    EXPECT_NEAR(Items().front().model[3].y, 1.25f, 0.01f);
}

TEST_F(ParticleBurstTest, ColourAndSizeFollowTheirLife) {
    ParticleBurst* b = MakeBurst();
    b->startColor = {1, 0, 0, 1};
    b->endColor = {0, 0, 1, 1};
    b->startSize = 0.4f;
    b->endSize = 0.0f;
    b->lifetime = 1.0f;
    b->spin = 0.0f;
    b->Play();
    b->Simulate(0.25f);
    for (const DrawItem& d : Items()) {
        // A quarter of the life has passed: red goes from 1 to 0.75, blue from 0 to 0.25, and size
        // from 0.4 to 0.3.
        EXPECT_NEAR(d.material.color.r, 0.75f, 1e-5f);
        EXPECT_NEAR(d.material.color.b, 0.25f, 1e-5f);
        // The length of the first matrix column is the scale along x, whatever the particle's
        // rotation.
        EXPECT_NEAR(glm::length(glm::vec3(d.model[0])), 0.3f, 1e-5f);
        EXPECT_EQ(d.mesh, ParticleBurst::SharedMesh());
        EXPECT_EQ(d.sortKey, b->sortKey);
    }
    // Age is now 0.95 of the life, leaving 0.4 * 0.05 = 0.02 of size.
    b->Simulate(0.7f);
    for (const DrawItem& d : Items())
        EXPECT_NEAR(glm::length(glm::vec3(d.model[0])), 0.02f, 1e-5f);  // nearly gone
}

TEST_F(ParticleBurstTest, EveryBurstDrawsInOneBatchWithTheNullRenderer) {
    RenderSystemConfig cfg;
    cfg.headless = true;
    auto rs = RenderSystem::Create(cfg);
    GameObject* cam = GameObject::Create("Cam");
    cam->transform()->localPosition = {0, 1, -8};
    cam->AddComponent<Camera>();
    GameObject* box = GameObject::Create("Box");
    box->transform()->localPosition = {0, 1, 0};  // among the particles in depth
    box->AddComponent<MeshFilter>()->sharedMesh = MakeBox({1, 1, 1});
    box->AddComponent<MeshRenderer>();
    ParticleBurst* a = MakeBurst({-1, 0, 0});
    ParticleBurst* b = MakeBurst({1, 0, 0});
    // Different colours on purpose: they must not split the two bursts into separate draws.
    a->startColor = {1, 1, 0, 1};
    b->startColor = {0, 1, 1, 1};
    a->Play();
    b->Play();
    a->Simulate(0.1f);
    b->Simulate(0.1f);
    rs->DrawFrame();
    EXPECT_EQ(rs->LastStats().drawCalls, 2);  // the box, then all 32 particles
    // The box and the 32 particles have 12 triangles apiece. Disabling b takes away its 16,
    // leaving 17 meshes below.
    EXPECT_EQ(rs->LastStats().triangles, 12 * 33);
    b->SetEnabled(false);
    rs->DrawFrame();
    EXPECT_EQ(rs->LastStats().triangles, 12 * 17);
}

TEST_F(ParticleBurstTest, SceneFileBurstPlaysOnStart) {
    WriteAsset("Scenes/Fx.json", R"({"objects": [{"name": "Fx", "position": [0, 1, 0], "components": [
        {"type": "ParticleBurst", "count": 40, "playOnStart": true, "spread": 60, "lifetime": 0.3,
         "startColor": "#ffd200", "endColor": "#ff4000", "startSize": 0.15}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Fx", LoadSceneMode::Single));
    auto* b = SceneManager::ActiveScene()->Roots().front()->GetComponent<ParticleBurst>();
    ASSERT_NE(b, nullptr);
    // Loading does not start the burst by itself; playOnStart takes effect during the first frame.
    EXPECT_FALSE(b->IsPlaying());
    Frames(1);
    EXPECT_EQ(b->AliveCount(), 40);
    Frames(20);
    EXPECT_FALSE(b->IsPlaying());

    // Has to exist before OnCreate runs, since that call logs the message looked for below.
    LogCapture log;
    ParticleBurst* big = MakeBurst();
    big->count = 1000000;
    big->OnCreate();
    EXPECT_TRUE(log.Contains("count 1000000 outside 0..4096"));
    // An oversized count is cut down to the maximum, not refused.
    EXPECT_EQ(big->PoolCapacity(), static_cast<size_t>(ParticleBurst::MAX_COUNT));
}
