/*
 * Runs the physics components inside loaded scenes and checks what game code would see: where
 * objects end up after frames of 0.02 s, and which OnTriggerEnter and OnTriggerExit calls reach
 * them. The fixture builds the objects, and a Recorder attached through Listen writes the calls it
 * hears into a Heard owned by the test. The usual order is to build, set fields, attach recorders,
 * call Settle for one frame, and only then move something. Tests with a table of cases load a new
 * scene for each case. Layer pairs are set through static Physics calls, not in the scene, so
 * those tests also put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine_test_support.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

using namespace engine;

constexpr double kFixed = 0.02;  // one fixed step per frame

// What one side of a trigger contact was told. The pointers in `others` do not keep a collider
// alive, so once a test has destroyed something they are good for comparing only. An enter
// followed by an exit gives the order "EX".
struct Heard {
    int enters = 0;
    int exits = 0;
    std::string order;  // E, X
    std::vector<Collider*> others;
};

// Counts land outside the behaviour, so they outlive a destroyed object.
class Recorder : public Behaviour {
  public:
    // Has to be set before the first event, since both handlers use it without a null check;
    // Listen does so straight after adding the component.
    Heard* heard = nullptr;
    std::function<void(Recorder&, Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        ++heard->enters;
        heard->order += 'E';
        heard->others.push_back(&other);
        // Called last, after the enter has been written down. Whatever the reaction sets off, such
        // as an exit caused by moving the other object, then lands behind the E in `order`.
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider&) override {
        ++heard->exits;
        heard->order += 'X';
    }
};

class PhysicsComponentsTest : public EngineTest {
  protected:
    // Size and trigger flag are set after AddComponent, so a test has to Settle before it relies
    // on them in the world. The collider is returned instead of the object, because tests compare
    // it with the `others` they heard and reach the object through gameObject().
    BoxCollider* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                     bool trigger = false) {
        GameObject* g = GameObject::Create(name);
        g->transform()->localPosition = pos;
        auto* b = g->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // The Heard is kept by address and must outlive the behaviour's last event. The tests declare
    // it as a local next to the objects, one per side, so the counts of gate and runner never mix.
    Recorder* Listen(GameObject* g, Heard& heard) {
        auto* r = g->AddComponent<Recorder>();
        r->heard = &heard;
        return r;
    }
    // A thin gate across the path at z = 5 (faces at 4.95 and 5.05).
    BoxCollider* Gate() { return Box("Gate", {0.0f, 1.0f, 5.0f}, {4.0f, 3.0f, 0.1f}, true); }
    // Height, radius and centre stay at the component's defaults. The tests' numbers rest on a
    // capsule of radius 0.5 whose feet are at the object's position.
    CharacterController* Runner(const glm::vec3& pos = glm::vec3(0.0f)) {
        GameObject* g = GameObject::Create("Runner");
        g->transform()->localPosition = pos;
        return g->AddComponent<CharacterController>();
    }
    // Each case in a scene of its own; the last one's objects go with the old scene.
    void Fresh() {
        WriteAsset("Scenes/Empty.json", R"({"objects": []})");
        ASSERT_TRUE(SceneManager::LoadSceneNow("Empty", LoadSceneMode::Single));
    }
    // Field changes made after AddComponent reach the world here.
    void Settle() { Frames(1, kFixed); }
    // Along z in moves of at most `step`; the number of moves is fixed by the distance.
    static void Walk(CharacterController* cc, float fromZ, float toZ, float step,
                     const std::function<void()>& afterEach = {}) {
        // Rounded up so that a shorter last move covers the remainder: 10 units at 0.3 give 34
        // moves, 33 of 0.3 and one of 0.1, while a step of 20 gives a single move of 10. Because
        // the count is fixed beforehand, the loop also ends for a controller that is disabled and
        // stays where it is.
        int n = static_cast<int>(std::ceil(std::fabs(toZ - fromZ) / step));
        float dir = toZ > fromZ ? 1.0f : -1.0f;
        for (int i = 0; i < n; ++i) {
            // Measured from where the controller really is, not from where it should be, so
            // rounding does not add up and the last move does not go past toZ.
            float left = std::fabs(toZ - cc->transform()->Position().z);
            cc->Move({0.0f, 0.0f, dir * std::min(step, left)});
            if (afterEach) afterEach();
        }
    }
};

TEST_F(PhysicsComponentsTest, SceneFileBodyComesToRestOnTheGround) {
    const std::string box = R"({"type": "BoxCollider", "size": [20, 1, 20]})";
    const std::string filter = R"({"type": "MeshFilter", "shape": {"shape": "box", "size": [20, 1, 20]}})";
    const std::string mesh = R"({"type": "MeshCollider"})";
    const std::string sphere = R"({"type": "SphereCollider", "radius": 0.5})";
    // The ground's top face is at y = 0 and the ball has radius 0.5, so a ball that lands rests at
    // 0.5. One that must not fall stays at its starting height of 3. The component texts are
    // joined in different orders, because a body or a mesh filter may come before or after the
    // collider that needs it.
    struct Case {
        const char* name;
        std::string ground;
        std::string ball;
        int ballLayer;
        bool ignoreLayer;  // ground layer 0 against the ball's
        float minY, maxY;
    } cases[] = {
        {"collider first", box, sphere + R"(, {"type": "Rigidbody", "mass": 2})", 0, false, 0.45f, 0.55f},
        {"body first", box, R"({"type": "Rigidbody"}, )" + sphere, 0, false, 0.45f, 0.55f},
        {"mesh ground", filter + ", " + mesh, sphere + R"(, {"type": "Rigidbody"})", 0, false, 0.45f, 0.55f},
        {"mesh before its filter", mesh + ", " + filter, sphere + R"(, {"type": "Rigidbody"})", 0, false,
         0.45f, 0.55f},
        {"no gravity", box, sphere + R"(, {"type": "Rigidbody", "useGravity": false})", 0, false, 2.99f,
         3.01f},
        {"kinematic", box, sphere + R"(, {"type": "Rigidbody", "isKinematic": true})", 0, false, 2.99f,
         3.01f},
        {"ignored layers", box, sphere + R"(, {"type": "Rigidbody"})", 8, true, -100.0f, -1.0f},
        {"other layer", box, sphere + R"(, {"type": "Rigidbody"})", 8, false, 0.45f, 0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::IgnoreLayerCollision(0, c.ballLayer, c.ignoreLayer);
        WriteAsset("Scenes/Drop.json", R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [)" +
                                           c.ground + R"(]},
            {"name": "Ball", "position": [0, 3, 0], "layer": )" +
                                           std::to_string(c.ballLayer) + R"(, "components": [)" + c.ball +
                                           R"(]}
        ]})");
        ASSERT_TRUE(SceneManager::LoadSceneNow("Drop", LoadSceneMode::Single));
        // 100 frames are 2 s. The drop from 3 to 0.5 takes about 0.7 s, which leaves time to
        // settle; with the layers ignored the ball falls some 20 units in that time, well below
        // the -1 limit.
        Frames(100, kFixed);
        // The ball is listed second in the scene file, so it is the last root; the name check
        // guards that assumption.
        GameObject* ball = SceneManager::ActiveScene()->Roots().back();
        ASSERT_EQ(ball->Name(), "Ball");
        float y = ball->transform()->Position().y;
        EXPECT_GE(y, c.minY);
        EXPECT_LE(y, c.maxY);
        // The next case may use the same pair of layers and expects it to collide unless it says
        // otherwise.
        Physics::IgnoreLayerCollision(0, c.ballLayer, false);
    }
}

TEST_F(PhysicsComponentsTest, CharacterThroughTriggerTellsBothSidesOnceInTheSameMove) {
    // The first step takes many moves to cross the gate. The second is cut by Walk to one move of
    // 10, which starts before the gate and ends behind it, so enter and exit must both come out of
    // a single Move.
    for (float step : {0.3f, 20.0f}) {
        SCOPED_TRACE(step);
        Fresh();
        Heard atGate, atRunner;
        BoxCollider* gate = Gate();
        Listen(gate->gameObject(), atGate);
        CharacterController* cc = Runner();
        Listen(cc->gameObject(), atRunner);
        Settle();
        // The check runs right after Move with no frame in between, so events that were held back
        // until the next fixed step would fail here.
        Walk(cc, 0.0f, 10.0f, step, [&] {
            float z = cc->transform()->Position().z;
            // The front of the capsule is at z + 0.5 and its back at z - 0.5. With steps of 0.3
            // the front is at 4.7 after 14 moves and at 5.0 after 15, past the near face at 4.95.
            // The back is at 4.9 after 18 moves and at 5.2 after 19, beyond the far face at 5.05.
            int entered = z + 0.5f >= 4.95f ? 1 : 0;
            int left = z - 0.5f > 5.05f ? 1 : 0;
            for (const Heard* h : {&atGate, &atRunner}) {
                EXPECT_EQ(h->enters, entered) << "z " << z;
                EXPECT_EQ(h->exits, left) << "z " << z;
            }
        });
        EXPECT_NEAR(cc->transform()->Position().z, 10.0f, 1e-4f);
        ASSERT_EQ(atGate.others.size(), 1u);
        ASSERT_EQ(atRunner.others.size(), 1u);
        EXPECT_EQ(atGate.others[0], cc);
        EXPECT_EQ(atRunner.others[0], gate);
    }
}

TEST_F(PhysicsComponentsTest, HandlersMayDestroyDisableOrMove) {
    // The reaction runs in the gate's recorder, which hears the enter before the runner's does.
    // That is why destroying the runner there leaves the runner with no enter at all, while
    // destroying the gate still lets the runner hear one. The last numbers in a row are the exits
    // at the gate and at the runner, then the runner's enters if they differ from 1.
    struct Case {
        const char* name;
        std::function<void(Recorder& gateRecorder, Collider& runner)> react;
        int gateExits, runnerExits;
        int runnerEnters = 1;
    } cases[] = {
        // The destroyed side's pending exits name a collider that is gone: dropped. A destroyed
        // object hears nothing more, not even the rest of the event that destroyed it.
        {"destroy own object", [](Recorder& r, Collider&) { Destroy(r.gameObject()); }, 0, 0},
        {"destroy the runner", [](Recorder&, Collider& other) { Destroy(other.gameObject()); }, 0, 0, 0},
        // Disabling reports exits; only enabled behaviours hear them.
        {"deactivate own object", [](Recorder& r, Collider&) { r.gameObject()->SetActive(false); }, 0, 1},
        // Out of the gate before the runner has heard the enter: its exit must come after.
        {"move the runner out",
         [](Recorder&, Collider& other) {
             // The enter comes with the runner at z = 4.5, so 1.2 more takes it to 5.7 and its
             // back to 5.2, clear of the far face at 5.05. The nested Move therefore causes the
             // exit while the enter is still being handed out.
             static_cast<CharacterController&>(other).Move({0.0f, 0.0f, 1.2f});
         },
         1, 1},
        {"disable own collider",
         [](Recorder& r, Collider&) { r.GetComponent<BoxCollider>()->SetEnabled(false); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Heard atGate, atRunner;
        BoxCollider* gate = Gate();
        Listen(gate->gameObject(), atGate)->onEnter = c.react;
        // Held as a Ref because one case destroys the runner: the loop below tests it before each
        // move and stops once the object is gone.
        Ref<CharacterController> cc = Runner();
        Listen(cc->gameObject(), atRunner);
        Settle();
        for (int i = 0; i < 40 && cc; ++i) {
            cc->Move({0.0f, 0.0f, 0.3f});
            Settle();  // destroys happen at the end of the frame
        }
        EXPECT_EQ(atGate.enters, 1);
        EXPECT_EQ(atRunner.enters, c.runnerEnters);
        EXPECT_EQ(atGate.exits, c.gateExits);
        EXPECT_EQ(atRunner.exits, c.runnerExits);
        // Counts alone would accept an exit heard before its enter; the string does not.
        EXPECT_EQ(atRunner.order, std::string(c.runnerEnters ? "E" : "") + (c.runnerExits ? "X" : ""));
    }
}

TEST_F(PhysicsComponentsTest, DisabledCollidersHearNothingUntilEnabledAgain) {
    // Four ways to switch off one side of the contact: either the gate or the runner, and either
    // the whole object or just its collider. In all of them neither side may hear anything,
    // including the side that stayed enabled.
    struct Case {
        const char* name;
        bool onRunner;
        bool wholeObject;
    } cases[] = {
        {"gate object", false, true},
        {"gate collider", false, false},
        {"runner object", true, true},
        {"runner controller", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Heard atGate, atRunner;
        BoxCollider* gate = Gate();
        Listen(gate->gameObject(), atGate);
        CharacterController* cc = Runner();
        Listen(cc->gameObject(), atRunner);
        Collider* target = c.onRunner ? static_cast<Collider*>(cc) : gate;
        auto set = [&](bool on) {
            if (c.wholeObject)
                target->gameObject()->SetActive(on);
            else
                target->SetEnabled(on);
        };
        set(false);
        // The change has to reach the world before the walk, or the gate could still report the
        // runner.
        Settle();
        Walk(cc, 0.0f, 10.0f, 0.3f);
        EXPECT_EQ(atGate.enters + atGate.exits + atRunner.enters + atRunner.exits, 0);
        // A disabled controller does not move: the walk back is the other way for it.
        float z = cc->transform()->Position().z;
        EXPECT_NEAR(z, c.onRunner ? 0.0f : 10.0f, 1e-4f);
        set(true);
        Settle();
        // Goes to the opposite end from wherever the first walk left the controller: from 10 back
        // to 0, or from 0 to 10 if it was the one disabled. Either way it crosses the gate once,
        // so exactly one enter and one exit are due, with nothing made up for the first crossing.
        Walk(cc, z, 10.0f - z, 0.3f);
        for (const Heard* h : {&atGate, &atRunner}) {
            EXPECT_EQ(h->enters, 1);
            EXPECT_EQ(h->exits, 1);
        }
    }
}

TEST_F(PhysicsComponentsTest, MovedTransformsReachTheWorldAtTheFixedStep) {
    // The same move of the parent is seen by a collider without a body, one with a kinematic body
    // and one with a dynamic body. The shape must follow in all three, but only the two with a
    // body set off the zone.
    struct Case {
        const char* name;
        bool body;
        bool kinematic;
        int enters;  // static colliders never set off triggers
    } cases[] = {
        {"static", false, false, 0},
        {"kinematic", true, true, 1},
        {"dynamic teleported", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Heard atZone, atBody;
        BoxCollider* zone = Box("Zone", {10.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
        Listen(zone->gameObject(), atZone);
        GameObject* parent = GameObject::Create("Parent");
        GameObject* child = GameObject::Create("Body", parent);
        auto* box = child->AddComponent<BoxCollider>();
        box->size = {1.0f, 1.0f, 3.0f};
        Listen(child, atBody);
        if (c.body) {
            auto* rb = child->AddComponent<Rigidbody>();
            rb->isKinematic = c.kinematic;
            // Without this the dynamic body would start to fall and its position would no longer
            // be just the parent's.
            rb->useGravity = false;
        }
        // Puts the box into the world at the origin first, away from the zone at x = 10. The
        // change below is then a move of an existing collider and not its creation.
        Settle();
        // Only the parent is changed, so the collider has to notice a new world transform although
        // its own local one is the same. Doubled, the box of 1 x 1 x 3 becomes 2 x 2 x 6, and the
        // quarter turn lays the 6 along x, from 7 to 13.
        parent->transform()->localPosition = {10.0f, 0.0f, 0.0f};
        parent->transform()->localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
        parent->transform()->localScale = glm::vec3(2.0f);
        Settle();
        // The long side now lies along x, three either side of the centre; the short one along z.
        glm::vec3 side = box->ClosestPoint({20.0f, 0.0f, 0.0f});
        glm::vec3 front = box->ClosestPoint({10.0f, 0.0f, 5.0f});
        EXPECT_NEAR(side.x, 13.0f, 1e-3f);
        EXPECT_NEAR(front.z, 1.0f, 1e-3f);
        EXPECT_NEAR(child->transform()->Position().x, 10.0f, 1e-4f);
        EXPECT_EQ(atZone.enters, c.enters);
        EXPECT_EQ(atBody.enters, c.enters);
        if (c.enters) {
            EXPECT_EQ(atZone.others.at(0), box);
        }
    }
}

TEST_F(PhysicsComponentsTest, CharacterStopsAtWall) {
    // The expected stop is the wall's face at 5 less the radius of 0.5 and a gap of 0.01, which
    // gives 4.49. With the layer ignored the single move of 10 goes all the way through.
    struct Case {
        const char* name;
        float step;
        bool ignoreWall;
        float endZ;
    } cases[] = {
        {"one move", 10.0f, false, 4.49f},
        {"small moves", 0.3f, false, 4.49f},
        {"wall layer ignored", 10.0f, true, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        BoxCollider* wall = Box("Wall", {0.0f, 1.0f, 5.5f}, {10.0f, 2.0f, 1.0f});  // face at z = 5
        wall->gameObject()->SetLayer(9);
        Physics::IgnoreLayerCollision(0, 9, c.ignoreWall);
        CharacterController* cc = Runner({0.0f, 0.0f, 0.0f});
        Settle();
        CollisionFlags last = CollisionFlags::None;
        // Keeps pushing after the wall has been reached: at 0.3 the 15th of 34 moves already
        // touches it. The flags of the last move therefore show that Sides is still reported when
        // the character stands at the wall and cannot advance.
        for (float z = 0.0f; z < 10.0f; z += c.step)
            last = cc->Move({0.0f, 0.0f, c.step});
        EXPECT_NEAR(cc->transform()->Position().z, c.endZ, 0.02f);
        EXPECT_EQ(HasFlag(last, CollisionFlags::Sides), !c.ignoreWall);
        Physics::IgnoreLayerCollision(0, 9, false);
    }
}

TEST_F(PhysicsComponentsTest, ReshapedCapsuleKeepsStandingOnTheFloor) {
    // The capsule's bottom is at center.y - height / 2 above the object. In the first three cases
    // that stays 0, for example 2 - 4 / 2, so the object must not move. In the last it is 1 - 4 /
    // 2 = -1, so the object has to rise by 1.
    struct Case {
        const char* name;
        float height, radius;
        glm::vec3 center;
        float rise;  // of the object, after one move down
    } cases[] = {
        {"taller, centre up by half", 4.0f, 0.5f, {0.0f, 2.0f, 0.0f}, 0.0f},
        {"shorter, centre down by half", 1.2f, 0.5f, {0.0f, 0.6f, 0.0f}, 0.0f},
        {"wider", 2.0f, 0.9f, {0.0f, 1.0f, 0.0f}, 0.0f},
        // Grown about its centre, the capsule sinks into the floor and is pushed back out.
        {"taller about the centre", 4.0f, 0.5f, {0.0f, 1.0f, 0.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Box("Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
        CharacterController* cc = Runner({0.0f, 0.5f, 0.0f});
        Settle();
        cc->Move({0.0f, -1.0f, 0.0f});
        ASSERT_TRUE(cc->IsGrounded());
        float y0 = cc->transform()->Position().y;
        EXPECT_NEAR(y0, 0.01f, 0.01f);
        // No Settle follows these changes: the next Move has to take up the new shape itself and
        // then resolve it against the floor.
        cc->height = c.height;
        cc->radius = c.radius;
        cc->center = c.center;
        cc->Move({0.0f, -0.1f, 0.0f});
        EXPECT_TRUE(cc->IsGrounded());
        float y = cc->transform()->Position().y;
        EXPECT_NEAR(y, y0 + c.rise, 0.02f);
        // The world's capsule has the new shape: its top is a full height above its feet.
        EXPECT_NEAR(cc->ClosestPoint({0.0f, 50.0f, 0.0f}).y, y + c.center.y + c.height * 0.5f, 1e-3f);
    }
}

TEST_F(PhysicsComponentsTest, RigidbodyAddedAndRemovedAtRunTime) {
    SphereCollider* ball = GameObject::Create("Ball")->AddComponent<SphereCollider>();
    Transform* t = ball->transform();
    // Lets the collider live for a few frames without a body, so that the body is added to one
    // already in the world.
    Frames(5, kFixed);
    auto* rb = ball->gameObject()->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({0.0f, 0.0f, 5.0f});  // at once, before any fixed step
    EXPECT_EQ(ball->AttachedRigidbody(), rb);
    EXPECT_NEAR(rb->Velocity().z, 5.0f, 1e-4f);
    // 10 frames of 0.02 s at speed 5 make 1.0 unit. The narrow tolerance also means that no
    // damping may slow the body by default.
    Frames(10, kFixed);
    EXPECT_NEAR(t->Position().z, 1.0f, 1e-3f);
    Destroy(rb);
    Frames(10, kFixed);
    EXPECT_EQ(ball->AttachedRigidbody(), nullptr);
    EXPECT_NEAR(t->Position().z, 1.0f + 5.0f * 0.02f, 1e-3f);  // the frame it was destroyed in still moved
}

}  // namespace
