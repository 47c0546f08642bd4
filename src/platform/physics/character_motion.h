#pragma once
// Sweep-and-slide of an upright capsule through a Bullet world. Private to platform/physics.
#include "platform/physics/bullet_convert.h"
#include "platform/physics/character_desc.h"

#include <array>
#include <functional>

namespace engine::physics_detail {

// Which objects stop the capsule.
using BlockFilter = std::function<bool(const btCollisionObject&)>;

struct SlideSegment {
    glm::vec3 from;
    glm::vec3 to;
};

// Slide steps of one move at most: each travels at most one straight piece.
inline constexpr int kMaxSlides = 5;

// The straight pieces a move travelled, for sweeping triggers; held in place, since every runner
// moves every frame.
struct SlidePath {
    std::array<SlideSegment, kMaxSlides> pieces{};
    int count = 0;

    void push_back(const SlideSegment& s) {
        if (count < kMaxSlides) pieces[static_cast<size_t>(count++)] = s;
    }
    const SlideSegment* begin() const { return pieces.data(); }
    const SlideSegment* end() const { return pieces.data() + count; }
};

struct SlideResult {
    glm::vec3 center{0.0f};
    CollisionFlags flags = CollisionFlags::None;
    SlidePath path;
};

struct SlideSettings {
    float skinWidth = 0.01f;           // kept between the capsule and what blocks it
    float minGroundNormalY = 0.7071f;  // cosine of the slope limit
};

// `self` is the capsule's own object: never hit, and placed at each depenetration try.
// `center` is the capsule's centre.
SlideResult SlideMove(btCollisionWorld& world, btCollisionObject& self, const btConvexShape& shape,
                      const glm::vec3& center, const glm::vec3& displacement, const SlideSettings& settings,
                      const BlockFilter& blocks);

// The fraction of `displacement` the capsule at `center` travels before it touches what blocks it
// (1 when nothing does); a swept query, nothing moves.
float SweepFraction(const btCollisionWorld& world, const btCollisionObject& self, const btConvexShape& shape,
                    const glm::vec3& center, const glm::vec3& displacement, const BlockFilter& blocks);

// Sides, Above or Below for a contact normal pointing from the obstacle towards the capsule.
CollisionFlags ClassifyContact(const glm::vec3& normal);

}  // namespace engine::physics_detail
