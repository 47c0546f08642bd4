/*
 * Simulates bursts of cubes on the CPU and turns them into draw items. OnCreate sizes the pool and
 * seeds the generator, Play refills the whole pool, and Simulate ages and moves the live part,
 * which is always the first alive_ slots. Enabled bursts list themselves in Bursts(), and
 * AppendDrawItems walks that list.
 */
#include "platform/render/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/render/mesh_gen.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleBurst, "ParticleBurst");

namespace {
// A function-local static is built on first use, so it does not depend on the order in which
// source files are initialised.
std::vector<ParticleBurst*>& Bursts() {
    static std::vector<ParticleBurst*> b;
    return b;
}
const bool kReset [[maybe_unused]] = (Runtime::OnReset([] { Bursts().clear(); }), true);
}  // namespace

void ParticleBurst::Visit(FieldVisitor& v) {
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("speedRandomness", speedRandomness);
    v.Field("spread", spread);
    v.Field("gravity", gravity);
    v.Field("lifetime", lifetime);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("startSize", startSize);
    v.Field("endSize", endSize);
    v.Field("spin", spin);
    v.Field("playOnStart", playOnStart);
    v.Field("lit", lit);
    v.Field("seed", seed);
    v.Field("sortKey", sortKey);
}

const MeshPtr& ParticleBurst::SharedMesh() {
    static const MeshPtr cube = MakeBox({1.0f, 1.0f, 1.0f});
    return cube;
}

void ParticleBurst::OnCreate() {
    if (count < 0 || count > MAX_COUNT) {
        Log::Warningf("ParticleBurst: {}: count {} outside 0..{}; clamped", gameObject()->Path(), count,
                      MAX_COUNT);
        count = std::clamp(count, 0, MAX_COUNT);
    }
    // alive_ stays 0 here, so the new particles are neither moved nor drawn until Play.
    pool_.assign(static_cast<size_t>(count), Particle{});
    // Its own sequence: effects must not draw from the game's shared generator, or a sparkle
    // would change what the next gate rolls.
    uint32_t h =
        static_cast<uint32_t>(seed) * 0x9E3779B9u ^ static_cast<uint32_t>(InstanceId()) * 0x85EBCA6Bu;
    // Folds the high bits into the low ones, so that both halves of the mixed seed and id shape
    // the start state.
    h ^= h >> 16;
    // Zero must not be the state: xorshift maps it to itself, and Next would return 0 forever.
    rng_ = h ? h : 0x6D2B79F5u;
    material_ = Material{};
    material_.lit = lit;
    SharedMesh();
}

void ParticleBurst::OnEnable() {
    // A second entry would draw each particle of this burst twice.
    if (!listed_) Bursts().push_back(this);
    listed_ = true;
}

void ParticleBurst::OnDisable() {
    auto& b = Bursts();
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
    listed_ = false;
}

ParticleBurst::~ParticleBurst() {
    if (listed_) OnDisable();  // freed without being switched off (a runtime torn down whole)
}

void ParticleBurst::OnStart() {
    if (playOnStart) Play();
}

void ParticleBurst::OnUpdate() {
    Simulate(Time::DeltaTime());
}

float ParticleBurst::Next() {
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below
    // 1. Converting all 32 bits could round up to 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Leaves rng_ where it was, so a replay continues the sequence and looks different. A lifetime of
// zero, below zero or NaN leaves the burst stopped.
void ParticleBurst::Play() {
    alive_ = 0;
    if (!(lifetime > 0.0f)) return;
    material_.lit = lit;
    const glm::vec3 origin = transform()->Position();
    const glm::quat turn = transform()->Rotation();
    const float cosSpread = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    const float randomness = std::clamp(speedRandomness, 0.0f, 1.0f);
    for (Particle& p : pool_) {
        // uniform over the cone's cap: cos of the angle from up uniform in [cos spread, 1]
        float c = 1.0f - Next() * (1.0f - cosSpread);
        // Rounding can push c * c just above 1; the max keeps the root from giving NaN.
        float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        float phi = Next() * 6.2831853f;
        glm::vec3 dir(s * std::cos(phi), c, s * std::sin(phi));
        p.position = origin;
        // With speed 4 and randomness 0.5 the start speed lies above 2 and up to 4. The object's
        // rotation turns the cone, not later motion.
        p.velocity = turn * dir * (speed * (1.0f - randomness * Next()));
        glm::vec3 axis(Next() - 0.5f, Next() - 0.5f, Next() - 0.5f);
        float len = glm::length(axis);
        // An axis too short to normalise reliably is replaced by up.
        p.axis = len > 1e-4f ? axis / len : glm::vec3(0.0f, 1.0f, 0.0f);
        p.angle = Next() * 360.0f;
        p.age = 0.0f;
    }
    alive_ = static_cast<int>(pool_.size());
}

void ParticleBurst::Stop() {
    alive_ = 0;
}

void ParticleBurst::Simulate(float dt) {
    if (alive_ == 0 || !(dt > 0.0f)) return;
    const glm::vec3 fall(0.0f, -gravity * dt, 0.0f);
    for (int i = 0; i < alive_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= lifetime) {
            // i stays put because the particle moved in has not been aged in this step. With three
            // alive and slot 0 expired, slot 2 is copied to slot 0, alive_ becomes 2 and slot 0 is
            // examined again.
            p = pool_[static_cast<size_t>(--alive_)];  // the last live one takes its slot
            continue;
        }
        // Velocity changes before position, so this step's gravity already affects this step's
        // move.
        p.velocity += fall;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleBurst::AppendItems(std::vector<DrawItem>& items) const {
    const MeshPtr& mesh = SharedMesh();
    const int layer = gameObject()->Layer();
    for (int i = 0; i < alive_; ++i) {
        const Particle& p = pool_[static_cast<size_t>(i)];
        float f = lifetime > 0.0f ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
        float size = startSize + (endSize - startSize) * f;
        if (!(size > 0.0f)) continue;
        glm::quat q = glm::angleAxis(glm::radians(p.angle + spin * p.age), p.axis);
        // Only the 3x3 part is scaled; the position goes in unscaled afterwards. Halfway through
        // life, sizes 0.2 and 0 give an edge of 0.1.
        glm::mat4 model(glm::mat3_cast(q) * size);
        model[3] = glm::vec4(p.position, 1.0f);
        DrawItem& item = items.emplace_back();
        item.mesh = mesh;
        item.material = material_;
        item.material.color = startColor + (endColor - startColor) * f;
        item.model = model;
        item.layer = layer;
        item.sortKey = sortKey;
    }
}

void ParticleBurst::AppendDrawItems(std::vector<DrawItem>& items) {
    for (const ParticleBurst* b : Bursts())
        if (b->alive_ > 0 && b->IsActiveAndEnabled()) b->AppendItems(items);
}

}  // namespace engine
