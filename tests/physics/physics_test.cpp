/*
 * Tests PhysicsWorld directly, without scenes or components. Colliders and characters are
 * described by value, added in exchange for a ColliderId, and read back through that handle.
 * Bodies advance with Step and characters with Move, while trigger events gather in the world
 * until TakeTriggerEvents hands them over. Every test makes its own world, so nothing carries over
 * between cases, and the helpers at the top keep the descriptions short. Many expected positions
 * are plain geometry: a face, less the capsule's radius of 0.5 and its skin width of 0.01.
 */
#include "platform/engine/math.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kDt = 0.02f;

// Without a rigidbody in the description the collider is static. The position is the centre of the
// box and `size` its full edge lengths, so a box of height 1 at y = 0.5 has its top at 1.
ColliderDesc Box(const glm::vec3& position, const glm::vec3& size, int layer = 0) {
    ColliderDesc d;
    d.shape = BoxShape{size, glm::vec3(0.0f)};
    d.position = position;
    d.layer = layer;
    return d;
}

ColliderDesc Trigger(const glm::vec3& position, const glm::vec3& size, int layer = 0) {
    ColliderDesc d = Box(position, size, layer);
    d.isTrigger = true;
    return d;
}

// Top face at y = 0.
ColliderDesc Floor() {
    return Box({0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 60.0f});
}

// Takes any shape and adds a rigidbody with default settings; tests that need other settings
// change the description before adding it.
ColliderDesc Body(const ColliderShape& shape, const glm::vec3& position, int layer = 0) {
    ColliderDesc d;
    d.shape = shape;
    d.position = position;
    d.layer = layer;
    d.rigidbody = RigidbodyDesc{};
    return d;
}

// Radius 0.5, height 2, standing with its bottom at the position.
CharacterDesc Character(const glm::vec3& position, int layer = 0) {
    CharacterDesc d;
    // The shape's centre is lifted by half the height, which puts the feet at the position. Tests
    // add that 1 back when they need the capsule's middle.
    d.capsule = CapsuleShape{0.5f, 2.0f, {0.0f, 1.0f, 0.0f}};
    d.position = position;
    d.layer = layer;
    return d;
}

// A unit quad around the origin in the plane through `right` and `up`.
std::shared_ptr<Mesh> Quad(const glm::vec3& right, const glm::vec3& up, float size, bool flipped) {
    auto m = std::make_shared<Mesh>();
    m->name = "quad";
    // Corners lie half the size from the centre, so size 6 reaches from -3 to 3. `flipped` leaves
    // the corners alone and reverses the winding of both triangles, which turns the front face to
    // the other side.
    float h = size * 0.5f;
    m->vertices = {-right * h - up * h, -right * h + up * h, right * h + up * h, right * h - up * h};
    if (flipped)
        m->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
    else
        m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    return m;
}

// Test cases print by name.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case structs. The constraint limits it to types with a `name`; other parameters, such as plain
// ints and floats, keep the default printing.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Matches type and trigger but not the other collider, so a caller that cares who entered has to
// check `other` itself.
int CountEvents(const std::vector<TriggerEvent>& events, TriggerEventType type, ColliderId trigger) {
    int n = 0;
    for (const auto& e : events)
        n += e.type == type && e.trigger == trigger;
    return n;
}

// --- Bodies falling onto static colliders ----------------------------------------------------------

struct FallCase {
    // Heights are those of the body centres, and both lists run in the same order: the body
    // dropped from dropHeights[i] must come to rest at restHeights[i]. Two boxes of size 1 end at
    // 0.5 and 1.5, the second lying on the first.
    const char* name;
    ColliderShape shape;
    std::vector<float> dropHeights;
    std::vector<float> restHeights;
    bool triggerOnTheWay;
};

class FallTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallTest, BodiesRestOnStaticBoxAndEachOther) {
    const FallCase& c = GetParam();
    PhysicsWorld world;
    world.AddCollider(Floor());
    ColliderId trigger =
        c.triggerOnTheWay ? world.AddCollider(Trigger({0, 2.5f, 0}, {4, 1, 4})) : ColliderId{};
    std::vector<ColliderId> bodies;
    for (float y : c.dropHeights)
        bodies.push_back(world.AddCollider(Body(c.shape, {0.0f, y, 0.0f})));

    std::vector<TriggerEvent> events;
    // 300 steps are 6 s, enough to fall and come to rest. Events are collected after every step so
    // that their order over the whole fall can be checked.
    for (int i = 0; i < 300; ++i) {
        world.Step(kDt);
        for (const auto& e : world.TakeTriggerEvents())
            events.push_back(e);
    }

    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(world.Position(bodies[i]).y, c.restHeights[i], 0.03f);
        EXPECT_NEAR(world.Position(bodies[i]).x, 0.0f, 0.03f);
        EXPECT_LT(glm::length(world.Velocity(bodies[i])), 0.05f);
    }
    if (c.triggerOnTheWay) {
        // The trigger fills y = 2 to 3. The sphere starts with its bottom at 4.5, falls through,
        // and rests with its top at 1, so it leaves the trigger completely. Two events in total
        // also rule out any for the static floor or repeated enters on the way.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], (TriggerEvent{TriggerEventType::Enter, trigger, bodies[0]}));
        EXPECT_EQ(events[1], (TriggerEvent{TriggerEventType::Exit, trigger, bodies[0]}));
    } else {
        EXPECT_TRUE(events.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, FallTest,
    ::testing::Values(FallCase{"sphere", SphereShape{0.5f, {}}, {4.0f}, {0.5f}, false},
                      FallCase{"box", BoxShape{glm::vec3(1.0f), {}}, {4.0f}, {0.5f}, false},
                      FallCase{
                          "stacked_boxes", BoxShape{glm::vec3(1.0f), {}}, {2.0f, 4.0f}, {0.5f, 1.5f}, false},
                      FallCase{"through_trigger", SphereShape{0.5f, {}}, {5.0f}, {0.5f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Character against walls -----------------------------------------------------------------------

struct WallCase {
    const char* name;
    float yawDegrees;
    int moves;
    bool expectSlide;
};

class WallTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(WallTest, MoveStopsAtWallAndSlidesAlongIt) {
    const WallCase& c = GetParam();
    PhysicsWorld world;
    world.AddCollider(Floor());
    // The wall is 0.2 thick, so without a turn its near face is at z = 2.9. The move of 4 would
    // end beyond it, whether made at once or in 40 parts.
    ColliderDesc wall = Box({0, 1.5f, 3}, {10, 3, 0.2f});
    wall.rotation = EulerDegrees({0, c.yawDegrees, 0});
    world.AddCollider(wall);
    // Starts 0.05 above the floor, so that the floor cannot ground the character or add flags.
    // Height and grounding are checked below.
    CharacterDesc cd = Character({0, 0.05f, 0});
    ColliderId ch = world.AddCharacter(cd);

    const glm::vec3 total(0, 0, 4);
    for (int i = 0; i < c.moves; ++i)
        world.Move(ch, total / static_cast<float>(c.moves));

    glm::vec3 n = wall.rotation * glm::vec3(0, 0, -1);  // wall face towards the character
    glm::vec3 onFace = wall.position + n * 0.1f;
    glm::vec3 center = world.Position(ch) + glm::vec3(0, 1, 0);
    // Measured along the wall's normal, which works for the turned wall too: the capsule's axis
    // must keep the radius and the skin width from the face, 0.51 in all.
    EXPECT_NEAR(glm::dot(center - onFace, n), 0.5f + cd.skinWidth, 0.01f);
    EXPECT_NEAR(world.Position(ch).y, 0.05f, 1e-3f);  // no falling of its own
    EXPECT_TRUE(HasFlag(world.LastCollisionFlags(ch), CollisionFlags::Sides));
    EXPECT_FALSE(world.IsGrounded(ch));
    if (c.expectSlide) {
        // At 45 degrees the capsule touches the wall at about z = 2.14 with x still 0. The rest of
        // the move is turned along the face and brings it to about x = -0.9 and z = 3.1. Stopping
        // dead at first contact would fail both limits.
        EXPECT_LT(world.Position(ch).x, -0.5f);
        EXPECT_GT(world.Position(ch).z, 2.6f);
    } else {
        EXPECT_NEAR(world.Position(ch).x, 0.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, WallTest,
                         ::testing::Values(WallCase{"straight_one_move", 0, 1, false},
                                           WallCase{"straight_many_moves", 0, 40, false},
                                           WallCase{"diagonal_one_move", 45, 1, true},
                                           WallCase{"diagonal_many_moves", 45, 40, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RampCase {
    const char* name;
    float slopeDegrees;
    bool climbs;
};

class RampTest : public ::testing::TestWithParam<RampCase> {};

// Walking with the game's own gravity: up to the slope limit at full horizontal speed, not beyond.
TEST_P(RampTest, WalkableSlopesAreClimbedSteepOnesAreNot) {
    const RampCase& c = GetParam();
    PhysicsWorld world;
    world.AddCollider(Floor());
    // At 30 degrees the ramp's top surface comes out of the floor near z = 7.8 and is about 2.4
    // high at z = 12, so a character that climbs has to end well above 1.5.
    ColliderDesc ramp = Box({0, 0, 8}, {4, 0.2f, 10});
    ramp.rotation = EulerDegrees({-c.slopeDegrees, 0, 0});  // rising along +z
    world.AddCollider(ramp);
    ColliderId ch = world.AddCharacter(Character({0, 0.01f, 0}));
    float vy = 0.0f;
    for (int i = 0; i < 120; ++i) {
        vy -= 9.81f * kDt;
        world.Move(ch, {0, vy * kDt, 0.1f});
        // Standing must not build up falling speed. Reset to -1 instead of 0, the velocity keeps a
        // small downward part in the next move, about 0.024, which holds the capsule on the slope.
        if (world.IsGrounded(ch)) vy = -1.0f;
    }
    if (c.climbs) {
        // 120 moves of 0.1 make 12, so any loss of horizontal speed on the slope would show here.
        // The steep ramp must instead hold the character near its foot, before z = 8 and almost at
        // floor level.
        EXPECT_NEAR(world.Position(ch).z, 12.0f, 0.01f);
        EXPECT_GT(world.Position(ch).y, 1.5f);
    } else {
        EXPECT_LT(world.Position(ch).z, 8.0f);
        EXPECT_LT(world.Position(ch).y, 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, RampTest,
                         ::testing::Values(RampCase{"walkable", 30, true}, RampCase{"too_steep", 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CastCase {
    const char* name;
    // The only collider besides the capsule, so a case where it does not count must give back the
    // full maxDistance. The box's top is at y = 1, hence 2 from the feet at 3.
    ColliderDesc below;  // under a capsule standing at y = 3
    float maxDistance;
    float distance;
};

class CastTest : public ::testing::TestWithParam<CastCase> {};

// How far the capsule could fall: to what Move would stop at, past what it would pass through.
TEST_P(CastTest, DownToWhatWouldStopAMove) {
    const CastCase& c = GetParam();
    PhysicsWorld world;
    world.SetLayerCollision(0, 3, false);
    world.AddCollider(c.below);
    ColliderId ch = world.AddCharacter(Character({0, 3, 0}));
    // The distance goes to the surface itself: with a tolerance of 0.001 the skin width of 0.01
    // must not have been taken off.
    EXPECT_NEAR(world.CastDistance(ch, {0, -1, 0}, c.maxDistance), c.distance, 1e-3f);
    EXPECT_NEAR(world.Position(ch).y, 3.0f, 1e-6f);  // nothing moved
}

INSTANTIATE_TEST_SUITE_P(Physics, CastTest,
                         ::testing::Values(CastCase{"floor", Floor(), 10, 3},
                                           CastCase{"out_of_reach", Floor(), 2, 2},
                                           CastCase{"box_top", Box({0, 0.5f, 0}, {2, 1, 2}), 10, 2},
                                           CastCase{"trigger", Trigger({0, 0.5f, 0}, {2, 1, 2}), 10, 10},
                                           CastCase{"other_layer", Box({0, 0.5f, 0}, {2, 1, 2}, 3), 10, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

class CornerTest : public ::testing::TestWithParam<int> {};

// Walls with faces at x = 2 and z = 3; pushed diagonally the capsule settles in the corner.
TEST_P(CornerTest, MoveIntoCornerStopsAgainstBothWalls) {
    const int moves = GetParam();
    PhysicsWorld world;
    // Both walls are 0.2 thick, so their near faces lie 0.1 in front of their centres. There is no
    // floor, which makes the height check at the end a test that the corner does not push the
    // capsule up or down.
    world.AddCollider(Box({2.1f, 1.5f, 0}, {0.2f, 3, 10}));
    world.AddCollider(Box({0, 1.5f, 3.1f}, {10, 3, 0.2f}));
    ColliderId ch = world.AddCharacter(Character({0, 0, 0}));
    // The same total is split into 1, 10 or 100 moves, and the resting place must not depend on
    // that. It goes past both walls, so the slide along one has to be stopped by the other.
    for (int i = 0; i < moves; ++i)
        world.Move(ch, glm::vec3(6, 0, 5) / static_cast<float>(moves));
    EXPECT_NEAR(world.Position(ch).x, 2.0f - 0.51f, 0.01f);
    EXPECT_NEAR(world.Position(ch).z, 3.0f - 0.51f, 0.01f);
    EXPECT_NEAR(world.Position(ch).y, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, CornerTest, ::testing::Values(1, 10, 100));

TEST(PhysicsWorld, CharacterIsPushedOutOfAColliderMovedIntoIt) {
    PhysicsWorld world;
    ColliderId ch = world.AddCharacter(Character({0, 0, 0}));
    ColliderId box = world.AddCollider(Box({3, 1, 0}, {2, 2, 2}));
    // The box is 2 wide, so at x = 1.2 its near face is at 0.2, while the capsule reaches to 0.5.
    // SetTransform moves the box without regard to the character.
    world.SetTransform(box, {1.2f, 1, 0}, glm::quat(1, 0, 0, 0));  // 0.3 into the capsule
    // A move of zero length must still resolve the overlap. The capsule goes back by 0.3 and the
    // skin width, to x = -0.31, and reports the contact as Sides.
    CollisionFlags flags = world.Move(ch, glm::vec3(0.0f));
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    EXPECT_NEAR(world.Position(ch).x, 0.2f - 0.5f - 0.01f, 0.005f);
    EXPECT_NEAR(world.Position(ch).z, 0.0f, 1e-3f);
}

// --- Triggers along a floor ------------------------------------------------------------------------

struct TriggerRunCase {
    const char* name;
    float stepZ;
};

class TriggerRunTest : public ::testing::TestWithParam<TriggerRunCase> {};

TEST_P(TriggerRunTest, EachTriggerEntersAndExitsOnce) {
    const TriggerRunCase& c = GetParam();
    PhysicsWorld world;
    for (int i = 0; i < 10; ++i)
        world.AddCollider(Box({0, -0.5f, i * 2.0f}, {4, 1, 2}));  // seams must not catch
    // Thin, sunk into the floor: they overlap it, and the first overlaps a trigger off the path.
    std::vector<ColliderId> onPath;
    // Placed at z = 3.2, 5.2 and so on to 11.2, each 0.4 deep. The character walks at x = 0 with
    // radius 0.5, while the trigger off the path begins at x = 0.8, so it must never be entered.
    for (int i = 0; i < 5; ++i)
        onPath.push_back(world.AddCollider(Trigger({0, 0.4f, 3.2f + 2.0f * i}, {2.2f, 1.0f, 0.4f})));
    ColliderId offPath = world.AddCollider(Trigger({1.3f, 0.4f, 3.2f}, {1, 1, 1}));
    ColliderId ch = world.AddCharacter(Character({0, 0.01f, 0}));

    std::vector<TriggerEvent> events;
    // Rounded and not cut off, because 0.1f is not exactly a tenth: 15 / 0.1 has to give 150
    // moves, and 15 / 3 gives 5. In one move from z = 3 to 6 the capsule passes right over the
    // trigger at 5.2, which still has to report both events.
    const int moves = static_cast<int>(std::lround(15.0f / c.stepZ));
    for (int i = 0; i < moves; ++i) {
        // The downward part presses the character onto the floor in every move, so IsGrounded can
        // be expected each time, across the seams as well.
        world.Move(ch, {0, -0.2f, c.stepZ});
        EXPECT_TRUE(world.IsGrounded(ch));
        // Several steps for one move: an overlap that goes on must not be reported again by a
        // later step.
        for (int k = 0; k < 3; ++k)
            world.Step(kDt);
        for (const auto& e : world.TakeTriggerEvents())
            events.push_back(e);
    }

    EXPECT_NEAR(world.Position(ch).z, 15.0f, 0.02f);  // Bullet rounds box edges: tiny dips at seams
    // Floor tiles overlap the triggers, and two triggers overlap each other, yet only the
    // character may appear in an event.
    for (const auto& e : events)
        EXPECT_EQ(e.other, ch);
    EXPECT_EQ(CountEvents(events, TriggerEventType::Enter, offPath), 0);
    size_t lastEnter = 0;
    for (size_t i = 0; i < onPath.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CountEvents(events, TriggerEventType::Enter, onPath[i]), 1);
        EXPECT_EQ(CountEvents(events, TriggerEventType::Exit, onPath[i]), 1);
        auto it =
            std::find(events.begin(), events.end(), TriggerEvent{TriggerEventType::Enter, onPath[i], ch});
        ASSERT_NE(it, events.end());
        size_t at = static_cast<size_t>(it - events.begin());
        // Enters must come in the order in which the triggers are passed. The first has nothing
        // before it to compare with.
        if (i > 0) {
            EXPECT_GT(at, lastEnter);
        }
        lastEnter = at;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerRunTest,
                         ::testing::Values(TriggerRunCase{"small_moves", 0.1f},
                                           TriggerRunCase{"moves_longer_than_triggers", 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class TriggerApproachTest : public ::testing::TestWithParam<float> {};

// Stopping a hair short of a trigger is not a visit: the enter comes once, when really inside.
TEST_P(TriggerApproachTest, StoppingJustShortThenEnteringReportsOneEnter) {
    // The front of the capsule starts at z = 0.5, so a move of 2.5 would bring it exactly to the
    // face at 3. The gap is what is left: 0.001 stops at 2.999, while the negative value already
    // ends 0.0001 inside.
    const float gap = GetParam();
    PhysicsWorld world;
    ColliderId t = world.AddCollider(Trigger({0, 1, 3.5f}, {2, 2, 1}));  // near face at z = 3
    ColliderId ch = world.AddCharacter(Character({0, 0, 0}));
    world.Move(ch, {0, 0, 2.5f - gap});
    world.Step(kDt);
    // Brings the front to about z = 3.2, inside the trigger but far from its back face at 4, so no
    // exit is due. Events are taken only after both moves, which makes an early enter, or a false
    // exit between the two, show up in the list.
    world.Move(ch, {0, 0, 0.2f});
    world.Step(kDt);
    auto events = world.TakeTriggerEvents();
    EXPECT_EQ(events, (std::vector<TriggerEvent>{{TriggerEventType::Enter, t, ch}}));
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerApproachTest,
                         ::testing::Values(-1e-4f, 0.0f, 1e-5f, 1e-4f, 5e-4f, 1e-3f, 2e-3f, 5e-3f));

TEST(PhysicsWorld, TriggerLifecycleEvents) {
    PhysicsWorld world;
    ColliderId t = world.AddCollider(Trigger({0, 1, 0}, {2, 2, 2}));
    ColliderId ch = world.AddCharacter(Character({0, 0, 0}));
    // The character is created inside the trigger and never moves, so a step alone has to find the
    // overlap.
    world.Step(kDt);
    ASSERT_EQ(world.TakeTriggerEvents(), (std::vector<TriggerEvent>{{TriggerEventType::Enter, t, ch}}));

    world.SetEnabled(t, false);
    // Disabling reports the exit at once; no step lies between the two calls. Enabling again needs
    // a step before the enter comes.
    EXPECT_EQ(world.TakeTriggerEvents(), (std::vector<TriggerEvent>{{TriggerEventType::Exit, t, ch}}));
    world.SetEnabled(t, true);
    world.Step(kDt);
    EXPECT_EQ(world.TakeTriggerEvents(), (std::vector<TriggerEvent>{{TriggerEventType::Enter, t, ch}}));

    // Removal is silent; the slot's next owner is a new trigger with a new handle.
    world.Remove(t);
    ColliderId t2 = world.AddCollider(Trigger({0, 1, 0}, {2, 2, 2}));
    // The index is reused, so it alone does not identify a trigger. The list below must hold only
    // the new handle's enter, with no late exit for the one removed.
    EXPECT_EQ(t2.index, t.index);
    world.Step(kDt);
    EXPECT_EQ(world.TakeTriggerEvents(), (std::vector<TriggerEvent>{{TriggerEventType::Enter, t2, ch}}));
}

// --- Layers ----------------------------------------------------------------------------------------

enum class Probe { Body, Character, Trigger };

// `probe` picks what meets the collider on layer 2: a falling body, a character walking into a
// wall, or a character walking through a trigger. The probing side is on layer 1 in all three.
struct LayerCase {
    const char* name;
    Probe probe;
    bool collide;
};

class LayerTest : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerTest, MatrixDecidesContacts) {
    const LayerCase& c = GetParam();
    PhysicsWorld world;
    world.SetLayerCollision(1, 1, false);  // unrelated pair: must not matter
    ColliderId body, ch, other;
    switch (c.probe) {
        case Probe::Body:
            other = world.AddCollider(Floor());
            // Floor() takes no layer, so it is set afterwards; this also checks that a collider
            // already in the world can change its layer.
            world.SetLayer(other, 2);
            body = world.AddCollider(Body(SphereShape{0.5f, {}}, {0, 2, 0}, 1));
            break;
        case Probe::Character:
            other = world.AddCollider(Box({0, 1.5f, 3}, {10, 3, 0.2f}, 2));
            ch = world.AddCharacter(Character({0, 0, 0}, 1));
            break;
        case Probe::Trigger:
            other = world.AddCollider(Trigger({0, 1, 3}, {2, 2, 1}, 2));
            ch = world.AddCharacter(Character({0, 0, 0}, 1));
            break;
    }
    // Set as (2, 1) and read back as (1, 2): the order of the pair must not matter.
    world.SetLayerCollision(2, 1, c.collide);  // after creation: existing colliders follow
    EXPECT_EQ(world.LayersCollide(1, 2), c.collide);

    if (c.probe == Probe::Body) {
        // 2 s of falling. On the floor the sphere rests at its radius, 0.5; without contact it is
        // far below -1 by then.
        for (int i = 0; i < 100; ++i)
            world.Step(kDt);
        if (c.collide) {
            EXPECT_NEAR(world.Position(body).y, 0.5f, 0.03f);
        } else {
            EXPECT_LT(world.Position(body).y, -1.0f);
        }
    } else {
        world.Move(ch, {0, 0, 5});
        world.Step(kDt);
        // The wall stops the character at about z = 2.39. Otherwise it ends at 5, and that
        // includes the trigger case, since a trigger reports but does not block.
        bool blocked = world.Position(ch).z < 3.0f;
        EXPECT_EQ(blocked, c.collide && c.probe == Probe::Character);
        auto events = world.TakeTriggerEvents();
        // The trigger spans z = 2.5 to 3.5 and the capsule's back ends at 4.5, so one move both
        // enters and leaves it.
        size_t expected = c.probe == Probe::Trigger && c.collide ? 2 : 0;  // enter and exit on the way
        EXPECT_EQ(events.size(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, LayerTest,
                         ::testing::Values(LayerCase{"body_collides", Probe::Body, true},
                                           LayerCase{"body_ignores", Probe::Body, false},
                                           LayerCase{"character_collides", Probe::Character, true},
                                           LayerCase{"character_ignores", Probe::Character, false},
                                           LayerCase{"trigger_reports", Probe::Trigger, true},
                                           LayerCase{"trigger_silent", Probe::Trigger, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, BodyAsleepOnARemovedColliderFalls) {
    PhysicsWorld world;
    ColliderId floor = world.AddCollider(Floor());
    ColliderId ball = world.AddCollider(Body(SphereShape{0.5f, {}}, {0, 1, 0}));
    for (int i = 0; i < 300; ++i)
        world.Step(kDt);  // long enough for Bullet to put it to sleep
    // A sleeping body is not simulated, so removing what it lies on has to wake it; otherwise it
    // would hang in the air at 0.5.
    world.Remove(floor);
    for (int i = 0; i < 50; ++i)
        world.Step(kDt);
    EXPECT_LT(world.Position(ball).y, -1.0f);
}

// --- Rigid body motion -----------------------------------------------------------------------------

struct GravityCase {
    // The kinematic case has gravity switched on to show that being kinematic wins over it.
    const char* name;
    bool isKinematic;
    bool useGravity;
    bool falls;
};

class GravityTest : public ::testing::TestWithParam<GravityCase> {};

TEST_P(GravityTest, OnlyDynamicBodiesWithGravityFall) {
    const GravityCase& c = GetParam();
    PhysicsWorld world;
    ColliderDesc d = Body(SphereShape{0.5f, {}}, {0, 5, 0});
    d.rigidbody->isKinematic = c.isKinematic;
    d.rigidbody->useGravity = c.useGravity;
    ColliderId id = world.AddCollider(d);
    // One second of falling covers about 4.9 units, far more than the 1 unit asked for. Bodies
    // that do not fall must keep their height without any drift.
    for (int i = 0; i < 50; ++i)
        world.Step(kDt);
    if (c.falls) {
        EXPECT_LT(world.Position(id).y, 4.0f);
    } else {
        EXPECT_FLOAT_EQ(world.Position(id).y, 5.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, GravityTest,
                         ::testing::Values(GravityCase{"kinematic", true, true, false},
                                           GravityCase{"gravity_off", false, false, false},
                                           GravityCase{"dynamic", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ForceCase {
    // For Force the push of 1 lasts one step: linear 1 / 2 * 0.02 = 0.01, angular 1 / 0.2 * 0.02 =
    // 0.1. Impulse leaves out the time: 0.5 and 5. VelocityChange is not divided by mass: 1.0 at
    // the centre, and with mass 2 an angular part of 2 / 0.2 = 10.
    const char* name;
    ForceMode mode;
    float angularY;  // after one step
    float linearZ;
};

class ForceTest : public ::testing::TestWithParam<ForceCase> {};

// Sphere of mass 2 and radius 0.5: inertia 0.2. Push +z at one unit +x of its centre: torque r x F = -y.
TEST_P(ForceTest, OffCentreForceSpinsTheBody) {
    const ForceCase& c = GetParam();
    PhysicsWorld world;
    ColliderDesc d = Body(SphereShape{0.5f, {}}, {0, 5, 0});
    d.rigidbody = RigidbodyDesc{2.0f, false, false, 0.0f, 0.0f};
    ColliderId id = world.AddCollider(d);
    // The point is in world space. The body's centre is at (0, 5, 0), so the lever arm is one unit
    // along x.
    world.AddForceAtPosition(id, {0, 0, 1}, {1, 5, 0}, c.mode);
    world.Step(kDt);
    glm::vec3 w = world.AngularVelocity(id);
    // The tolerance is a thousandth of the expected value, since the cases range from 0.1 to 10.
    EXPECT_NEAR(w.y, c.angularY, std::fabs(c.angularY) * 1e-3f);
    EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    EXPECT_NEAR(world.Velocity(id).z, c.linearZ, c.linearZ * 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ForceTest,
                         ::testing::Values(ForceCase{"force", ForceMode::Force, -0.1f, 0.01f},
                                           ForceCase{"impulse", ForceMode::Impulse, -5.0f, 0.5f},
                                           ForceCase{"velocity_change", ForceMode::VelocityChange, -10.0f,
                                                     1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Queries ---------------------------------------------------------------------------------------

struct ClosestCase {
    const char* name;
    ColliderDesc collider;
    glm::vec3 point;
    glm::vec3 expected;
};

ColliderDesc ScaledBox() {
    // Here the box's offset comes from the shape's own centre as well as the position, so the
    // query has to apply scale, centre and position together. Doubling x turns the width of 2 into
    // 4, centred on 10.
    ColliderDesc d = Box({10, 0, 0}, {2, 2, 2});
    std::get<BoxShape>(d.shape).center = {0, 1, 0};
    d.scale = {2, 1, 1};  // x 8..12, y 0..2, z -1..1
    return d;
}

ColliderDesc TurnedBox() {
    ColliderDesc d = Box({0, 0, 0}, {4, 1, 1});
    d.rotation = EulerDegrees({0, 90, 0});  // long side along z
    return d;
}

// Position, rotation and scale keep their defaults, and the cases using this expect the shape
// unscaled at the origin.
ColliderDesc Shape(const ColliderShape& shape) {
    ColliderDesc d;
    d.shape = shape;
    return d;
}

class ClosestPointTest : public ::testing::TestWithParam<ClosestCase> {};

// A point inside a box comes back unchanged. For one outside, each axis is limited on its own in
// the unrotated box: (20, 5, 5) becomes (12, 2, 1). The capsule's height of 2 includes its caps,
// so its top is at y = 1.
TEST_P(ClosestPointTest, OnSurfaceOrInside) {
    const ClosestCase& c = GetParam();
    PhysicsWorld world;
    ColliderId id = world.AddCollider(c.collider);
    glm::vec3 p = world.ClosestPoint(id, c.point);
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ClosestPointTest,
    ::testing::Values(
        ClosestCase{"box_inside", ScaledBox(), {10, 1, 0.5f}, {10, 1, 0.5f}},
        ClosestCase{"box_face", ScaledBox(), {20, 1, 0}, {12, 1, 0}},
        ClosestCase{"box_corner", ScaledBox(), {20, 5, 5}, {12, 2, 1}},
        ClosestCase{"box_below", ScaledBox(), {9, -3, 0.5f}, {9, 0, 0.5f}},
        ClosestCase{"box_turned_end", TurnedBox(), {0, 0, 5}, {0, 0, 2}},
        ClosestCase{"box_turned_side", TurnedBox(), {3, 0, 1}, {0.5f, 0, 1}},
        ClosestCase{"sphere", Shape(SphereShape{1.0f, {}}), {0, 3, 0}, {0, 1, 0}},
        ClosestCase{"capsule_cap", Shape(CapsuleShape{0.5f, 2.0f, {}}), {0, 5, 0}, {0, 1, 0}},
        ClosestCase{"capsule_side", Shape(CapsuleShape{0.5f, 2.0f, {}}), {2, 0.2f, 0}, {0.5f, 0.2f, 0}},
        ClosestCase{
            "mesh_quad", Shape(MeshShape{Quad(kRight, kUp, 2, false)}), {0.2f, 0.3f, 2}, {0.2f, 0.3f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, RemovalInvalidatesHandles) {
    PhysicsWorld world;
    EXPECT_FALSE(world.IsValid(ColliderId{}));
    int payload = 7;
    ColliderDesc d = Box({1, 2, 3}, {1, 1, 1});
    d.userData = &payload;
    ColliderId a = world.AddCollider(d);
    ColliderId b = world.AddCharacter(Character({0, 0, 0}));
    ASSERT_TRUE(world.IsValid(a));
    EXPECT_EQ(world.UserData(a), &payload);

    world.Remove(a);
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_TRUE(world.IsValid(b));
    // A removed handle stays harmless to use: queries answer with null or zero instead of reaching
    // into the freed slot.
    EXPECT_EQ(world.UserData(a), nullptr);
    EXPECT_EQ(world.Position(a), glm::vec3(0.0f));

    ColliderId c = world.AddCollider(Box({0, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(c.index, a.index);
    // Same index but unequal handles: that difference is what lets the world tell the old owner of
    // a slot from the new one.
    EXPECT_NE(c, a);
    EXPECT_FALSE(world.IsValid(a));
    world.Remove(a);  // stale: must not touch the slot's new owner
    EXPECT_TRUE(world.IsValid(c));

    world.Remove(b);
    EXPECT_FALSE(world.IsValid(b));
    EXPECT_EQ(world.Move(b, {0, 0, 1}), CollisionFlags::None);
}

// --- Mesh colliders --------------------------------------------------------------------------------

struct MeshCase {
    // The quad is spanned by `right` and `up` around its position. The back face case is the same
    // wall with its triangles wound the other way, because a mesh has to block from both sides.
    const char* name;
    glm::vec3 quadPosition;
    glm::vec3 right, up;
    bool flipped;
    glm::vec3 move;
    CollisionFlags flag;
};

class MeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshTest, QuadBlocksCharacter) {
    const MeshCase& c = GetParam();
    PhysicsWorld world;
    ColliderDesc d;
    d.shape = MeshShape{Quad(c.right, c.up, 6, c.flipped)};
    d.position = c.quadPosition;
    ASSERT_TRUE(world.IsValid(world.AddCollider(d)));
    ColliderId ch = world.AddCharacter(Character({0, 0.5f, 0}));
    CollisionFlags flags = world.Move(ch, c.move);
    EXPECT_TRUE(HasFlag(flags, c.flag));
    // The capsule surface stops a skin width short of the quad's plane.
    glm::vec3 n = Normalize(Cross(c.right, c.up));
    glm::vec3 center = world.Position(ch) + glm::vec3(0, 1, 0);
    // The absolute value makes the result independent of which way the normal points. Against a
    // wall the axis is 0.51 away, leaving a gap of 0.01 after the radius.
    float gap = std::fabs(glm::dot(center - c.quadPosition, n)) - 0.5f;
    // Towards a floor the centre is higher by half the straight part, (2 - 2 * 0.5) / 2 = 0.5.
    // With the centre at 1.01 that again leaves 0.01.
    if (c.flag == CollisionFlags::Below) gap -= 0.5f;  // the cylinder's half length
    EXPECT_NEAR(gap, 0.01f, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, MeshTest,
    ::testing::Values(
        MeshCase{"wall", {0, 1, 3}, kRight, kUp, false, {0, 0, 5}, CollisionFlags::Sides},
        MeshCase{"wall_back_face", {0, 1, 3}, kRight, kUp, true, {0, 0, 5}, CollisionFlags::Sides},
        MeshCase{"floor", {0, 0, 0}, kRight, kForward, false, {0, -2, 0}, CollisionFlags::Below}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, MeshWithoutTrianglesIsRefused) {
    // Created before the collider is added, so that the error logged by the refusal is caught.
    LogCapture log;
    PhysicsWorld world;
    auto empty = std::make_shared<Mesh>();
    empty->name = "empty";
    ColliderDesc d;
    d.shape = MeshShape{empty};
    // Refusal is told through an invalid handle, not an exception, and the single log entry names
    // the mesh so that the asset can be found.
    EXPECT_FALSE(world.IsValid(world.AddCollider(d)));
    EXPECT_EQ(log.Count(LogLevel::Error, "Physics: mesh collider 'empty': no triangles"), 1);
}

}  // namespace
