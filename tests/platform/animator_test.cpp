/*
 * Plays JSON controllers on small object trees and checks the current state and the values written
 * to transforms and blend shapes. Most tests call Advance by hand, so the time of each step is
 * exact; one loads a scene and lets frames move the clock. SetTrigger only stores a request, and a
 * later Advance takes the transition and poses the objects, so expectations come after an Advance.
 * The last tests cover controllers that fail to load and models that lack animated parts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine_test_support.h"
#include "platform/log/log.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/skinned_mesh_renderer.h"

using namespace engine;
using nlohmann::json;

namespace {

// A file that can't be opened gives an empty string, which json::parse then rejects with an
// exception in the calling test.
std::string Fixture(const std::string& rel) {
    std::ifstream in(std::string(VORPLEX_TEST_FIXTURES) + "/" + rel);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two states holding Body at x = 0 and x = 2, with a trigger each way.
const char* kTwoPoses = R"({
  "entry": "a", "crossFade": 0.2,
  "states": [
    {"name": "a", "tracks": [{"path": "Body", "property": "position", "times": [0], "values": [[0, 0, 0]]}]},
    {"name": "b", "tracks": [{"path": "Body", "property": "position", "times": [0], "values": [[2, 0, 0]]}]}
  ],
  "transitions": [{"from": "a", "to": "b", "trigger": "go"}, {"from": "b", "to": "a", "trigger": "back"}]
})";

class AnimatorTest : public EngineTest {
  protected:
    // Runner/Body/{ArmL, ArmR} with an animator on Runner.
    Animator* MakeModel(const std::string& controllerJson) {
        // Track paths start below the animator's object: "Body" is a child of Runner and
        // "Body/ArmL" a grandchild. Each call builds another model and points body_ at the newest
        // one.
        GameObject* root = GameObject::Create("Runner");
        body_ = GameObject::Create("Body", root);
        GameObject::Create("ArmL", body_);
        GameObject::Create("ArmR", body_);
        auto* a = root->AddComponent<Animator>();
        std::vector<std::string> errors;
        a->SetController(AnimatorController::FromJson(json::parse(controllerJson), "test", errors));
        // The streamed part runs only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return a;
    }
    GameObject* body_ = nullptr;
};

// Folds angles above 180 into negative ones, so 350 reads as -10 and 8 stays 8, and tests can
// compare with signed key values.
float AngleAboutX(const glm::quat& q) {
    glm::vec3 e = ToEulerDegrees(q);
    return e.x > 180.0f ? e.x - 360.0f : e.x;
}

}  // namespace

TEST_F(AnimatorTest, TriggersMoveTheExampleControllerBetweenStates) {
    Animator* a = MakeModel(Fixture("anim/Example.anim.json"));
    EXPECT_EQ(a->CurrentState(), "idle");
    struct Step {
        const char* trigger;
        float seconds;
        const char* state;
    } steps[] = {
        {"run", 0.05f, "run"},   {"jump", 0.05f, "jump"},
        {"fall", 0.05f, "fall"}, {"dance", 0.05f, "fall"},  // no transition uses it: ignored
        {"kick", 0.05f, "fall"},                            // only from run: stays pending
        {"run", 0.05f, "kick"},                             // run fires, then the pending kick fires from run
        {nullptr, 0.5f, "run"},  // kick played to its end: back to run by its exit time
        {"run", 0.05f, "run"},   // already there: taken, no restart
        {"idle", 0.05f, "idle"},
    };
    // All rows run on one animator, so each starts from the state and pending triggers the row
    // before left, and their order matters. Without the earlier kick row, for example, the sixth
    // row would end in run.
    for (const Step& s : steps) {
        if (s.trigger) a->SetTrigger(s.trigger);
        a->Advance(s.seconds);
        a->Advance(0.01f);  // one transition per step: a pending one or an exit time fires now
        EXPECT_EQ(a->CurrentState(), s.state) << (s.trigger ? s.trigger : "(time)");
        EXPECT_TRUE(a->IsInState(s.state));
    }
    // A trigger that no transition names is dropped, while kick was kept because a transition from
    // another state uses it.
    EXPECT_FALSE(a->IsTriggerSet("dance"));
    EXPECT_FALSE(a->IsTriggerSet("run"));  // taken while in run
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTransition) {
    Animator* a = MakeModel(kTwoPoses);
    a->SetTrigger("back");  // nothing leads from a on "back": it waits
    a->Advance(0.1f);
    EXPECT_TRUE(a->IsTriggerSet("back"));
    a->ResetTrigger("back");
    a->SetTrigger("go");
    a->Advance(0.5f);
    // The first step is longer than the 0.2 s fade and settles in b. The second gives a leftover
    // "back" the chance to fire from b, which it would do had ResetTrigger not removed it.
    a->Advance(0.5f);
    EXPECT_EQ(a->CurrentState(), "b");  // not straight back to a
}

TEST_F(AnimatorTest, CrossFadeBlendsLinearlyAndEnds) {
    Animator* a = MakeModel(kTwoPoses);
    a->Advance(0.1f);
    EXPECT_FLOAT_EQ(body_->transform()->localPosition.x, 0.0f);
    a->SetTrigger("go");
    // The step that takes the trigger also counts towards the fade: 0.05 of 0.2 s is a quarter of
    // the way from 0 to 2, hence 0.5.
    a->Advance(0.05f);
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->CurrentState(), "b");  // the state faded into counts as current
    EXPECT_NEAR(body_->transform()->localPosition.x, 0.5f, 1e-5f);
    a->Advance(0.05f);
    EXPECT_NEAR(body_->transform()->localPosition.x, 1.0f, 1e-5f);  // midpoint of 0.2 s
    // Brings the fade to 0.05 + 0.05 + 0.1 = 0.2 s, its full length, so it ends within this step.
    a->Advance(0.1f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_NEAR(body_->transform()->localPosition.x, 2.0f, 1e-5f);

    // interrupted halfway back: the next fade starts from where the body stood
    a->SetTrigger("back");
    a->Advance(0.1f);
    EXPECT_NEAR(body_->transform()->localPosition.x, 1.0f, 1e-5f);
    a->SetTrigger("go");
    // Half of the new fade leads from 1 to 2, giving 1.5. Starting from the pose of state a at x =
    // 0 would give 1 and a visible jump.
    a->Advance(0.1f);
    EXPECT_NEAR(body_->transform()->localPosition.x, 1.5f, 1e-5f);
}

// The clips last one second, up to their last key, and x equals the clip time, so the position
// shows directly where the clip stands. A state without a "loop" field wraps.
TEST_F(AnimatorTest, LoopingClipsWrapAndClampedClipsHold) {
    const char* doc = R"({"states": [
        {"name": "loop", "tracks": [{"path": "Body", "property": "position", "times": [0, 1], "values": [[0,0,0],[1,0,0]]}]},
        {"name": "hold", "loop": false, "tracks": [{"path": "Body", "property": "position", "times": [0, 1], "values": [[0,0,0],[1,0,0]]}]},
        {"name": "fast", "speed": 2, "tracks": [{"path": "Body", "property": "position", "times": [0, 1], "values": [[0,0,0],[1,0,0]]}]}
    ]})";
    struct Case {
        const char* state;
        float animatorSpeed;
        float seconds;
        float x;
    } cases[] = {
        {"loop", 1.0f, 0.25f, 0.25f}, {"loop", 1.0f, 1.25f, 0.25f}, {"hold", 1.0f, 0.25f, 0.25f},
        {"hold", 1.0f, 1.25f, 1.0f},  {"hold", 1.0f, 7.0f, 1.0f},   {"fast", 1.0f, 0.25f, 0.5f},
        {"loop", 0.5f, 1.0f, 0.5f},   {"loop", 0.0f, 1.0f, 0.0f},
    };
    // State speed and animator speed multiply: "fast" for 0.25 s gives 0.25 * 2 = 0.5, and "loop"
    // at half speed for 1 s also gives 0.5. An animator speed of 0 freezes the clip at its start.
    for (const Case& c : cases) {
        // A new model for each row starts its clock at zero.
        Animator* a = MakeModel(doc);
        a->speed = c.animatorSpeed;
        a->Play(c.state);
        // Split into four steps so that time has to add up across calls: 1.25 s is four steps of
        // 0.3125, which wrap to 0.25 in a looping clip and stay at 1 in a clamped one.
        for (int i = 0; i < 4; ++i)
            a->Advance(c.seconds / 4.0f);
        EXPECT_NEAR(body_->transform()->localPosition.x, c.x, 1e-4f) << c.state << " " << c.seconds;
    }
}

TEST_F(AnimatorTest, RotationKeysTurnTheShortWayAndUntrackedValuesRest) {
    Animator* a = MakeModel(Fixture("anim/Example.anim.json"));
    GameObject* arm = body_->Find("ArmL");
    arm->transform()->localPosition = {0.3f, 1.0f, 0.0f};
    a->SetTrigger("run");
    a->Advance(0.1f);  // the whole 0.1 s fade; run plays at 1.5x: 0.15 s in, 60% from -40 to 40
    EXPECT_FALSE(a->IsInTransition());
    // 60% of the 80 degrees from -40 to 40 is 48, and -40 + 48 = 8. Going the long way round, 280
    // degrees, would put the arm at 152 instead.
    EXPECT_NEAR(AngleAboutX(arm->transform()->localRotation), 8.0f, 0.05f);
    EXPECT_EQ(arm->transform()->localPosition, glm::vec3(0.3f, 1.0f, 0.0f));  // not animated
    // idle has no arm track: the arm returns to its rest rotation
    a->SetTrigger("idle");
    a->Advance(0.2f);
    // A quaternion and its negative are the same rotation, so the absolute dot product with
    // identity is 1 for either sign.
    EXPECT_NEAR(glm::abs(glm::dot(arm->transform()->localRotation, glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, BlendShapeTrackDrivesTheSkinnedMeshByName) {
    GameObject* root = GameObject::Create("Runner");
    GameObject* body = GameObject::Create("Body", root);
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = MakeBox({1, 1, 1});
    BlendShape girth;
    girth.name = "girth";
    // The box spans -0.5 to 0.5, and each delta repeats the vertex's own x and z, so weight 100
    // doubles those two sizes and leaves the height alone.
    for (const glm::vec3& v : skin->sharedMesh->vertices)
        girth.deltaVertices.push_back({v.x, 0.0f, v.z});  // twice as wide at 100
    // The empty shape takes index 0, so the track reaches girth at index 1 only if its name is
    // looked up.
    skin->sharedMesh->blendShapes = {BlendShape{"other", {}, {}}, girth};
    auto* a = root->AddComponent<Animator>();
    a->controller = json::parse(R"({"states": [{"name": "grow", "loop": false, "tracks": [
        {"path": "Body", "property": "blendShape", "blendShape": "girth", "times": [0, 1], "values": [0, 100]}]}]})");
    a->OnCreate();  // picks up the inline controller set after the component was added
    ASSERT_NE(a->Controller(), nullptr);
    a->Advance(0.5f);
    EXPECT_NEAR(skin->GetBlendShapeWeight(1), 50.0f, 1e-4f);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 0.0f);
    // The clip is now 1.5 s in, past its last key, and doesn't loop, so the weight stays at 100.
    a->Advance(1.0f);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(1), 100.0f);
    // Extents are half sizes: 0.5 for the plain box, doubled to 1 by the full weight.
    EXPECT_NEAR(skin->CurrentMesh()->bounds.extents.x, 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, SceneFileAnimatorLoadsItsControllerAndPlaysOnGameTime) {
    // Both files must exist before the scene loads, because loading creates the animator and
    // resolves "Anim/Example" to this file.
    WriteAsset("Resources/Anim/Example.anim.json", Fixture("anim/Example.anim.json"));
    WriteAsset("Scenes/Model.json", R"({"objects": [{"name": "Runner",
        "components": [{"type": "Animator", "controller": "Anim/Example", "speed": 2}],
        "children": [{"name": "Body", "children": [{"name": "ArmL"}, {"name": "ArmR"}]}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Model", LoadSceneMode::Single));
    GameObject* runner = SceneManager::ActiveScene()->Roots().front();
    auto* a = runner->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->Controller(), nullptr);
    Frames(1, 0.125);  // idle at 2x: 0.25 s in, halfway up the breath
    EXPECT_NEAR(runner->Find("Body")->transform()->localScale.y, 1.025f, 1e-4f);
    a->SetTrigger("jump");
    // Thirty frames are half a second of game time, which the component's speed of 2 makes a full
    // second of play. The jump must still be holding its height then.
    Frames(30, 1.0 / 60.0);
    EXPECT_TRUE(a->IsInState("jump"));
    EXPECT_NEAR(runner->Find("Body")->transform()->localPosition.y, 0.3f, 1e-4f);
    // Equal pointers show that the component uses the object Resources hands out. A change to that
    // controller would therefore reach other animators using it.
    EXPECT_EQ(Resources::Load<AnimatorController>("Anim/Example").get(), a->Controller());  // shared
}

TEST_F(AnimatorTest, BrokenControllersAreRefusedNamingFileAndField) {
    // Each document has one defect, and the message is a part of the expected log line that names
    // the field by its path, with list positions counted from 0.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"states": []})", "Resources/Bad.anim.json: states: expected a non-empty array"},
        {R"({"entry": "nope", "states": [{"name": "a"}]})", "Bad.anim.json: entry: no state named 'nope'"},
        {R"({"states": [{"name": "a"}, {"name": "a"}]})", "states[1].name: a second state named 'a'"},
        {R"({"states": [{"name": "a", "tracks": [{"path": "B", "property": "colour", "times": [0], "values": [1]}]}]})",
         "states[0].tracks[0].property: expected"},
        {R"({"states": [{"name": "a", "tracks": [{"path": "B", "property": "position", "times": [0, 1], "values": [[0,0,0]]}]}]})",
         "states[0].tracks[0].values: expected an array of 2 values"},
        {R"({"states": [{"name": "a", "tracks": [{"path": "B", "property": "position", "times": [0, 1], "values": [[0,0,0], [1,2]]}]}]})",
         "states[0].tracks[0].values[1]: expected an array of 3 numbers"},
        {R"({"states": [{"name": "a", "tracks": [{"path": "B", "property": "scale", "times": [0.5, 0.5], "values": [[1,1,1],[1,1,1]]}]}]})",
         "states[0].tracks[0].times[1]: key times must increase"},
        {R"({"states": [{"name": "a", "tracks": [{"path": "B", "property": "blendShape", "times": [0], "values": [1]}]}]})",
         "states[0].tracks[0].blendShape: expected a blend shape's name or index"},
        {R"({"states": [{"name": "a", "speed": "fast"}]})", "states[0].speed: expected a number"},
        {R"({"states": [{"name": "a", "lopp": false}]})", "states[0].lopp: unknown field"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "trigger": "t"}]})",
         "transitions[0].to: no state named 'b'"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]})",
         "transitions[0]: a transition needs a \"trigger\""},
        {R"({"states": [{"name": "a"}], "transitions": [{"to": "a", "trigger": "t"}]})",
         "transitions[0].from: expected"},
        {R"([1, 2])", "Bad.anim.json: expected an object"},
        {R"({"states": [)", "Bad.anim.json: does not parse"},
    };
    for (const Case& c : cases) {
        WriteAsset("Resources/Bad.anim.json", c.text);
        // Each row rewrites the same file, so the cache is emptied to make Load read the new text.
        Resources::ClearCache();
        // A capture per row keeps a message logged for an earlier document from satisfying this
        // one.
        LogCapture log;
        EXPECT_EQ(Resources::Load<AnimatorController>("Bad"), nullptr) << c.text;
        EXPECT_TRUE(log.Contains(c.message))
            << c.text << "\n  wanted: " << c.message
            << "\n  got: " << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
    LogCapture log;
    // A missing file also gives null, but with its own message, so it can be told from one that is
    // broken.
    EXPECT_EQ(Resources::Load<AnimatorController>("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Resources/Missing.anim.json: missing"));
}

TEST_F(AnimatorTest, ModelWithoutTheAnimatedPartsWarnsOnceAndStillPlays) {
    GameObject* root = GameObject::Create("Runner");
    GameObject* body = GameObject::Create("Body", root);
    auto* a = root->AddComponent<Animator>();
    std::vector<std::string> errors;
    a->SetController(
        AnimatorController::FromJson(json::parse(Fixture("anim/Example.anim.json")), "t", errors));
    LogCapture log;
    a->SetTrigger("jump");
    // Ten steps give a warning repeated on each step the chance to show up in the count below.
    for (int i = 0; i < 10; ++i)
        a->Advance(0.05f);
    EXPECT_EQ(log.Lines().size(), 2u);  // ArmL and ArmR, once each
    EXPECT_TRUE(log.Contains("no object 'Body/ArmL'"));
    EXPECT_NEAR(body->transform()->localPosition.y, 0.3f, 1e-4f);
}
