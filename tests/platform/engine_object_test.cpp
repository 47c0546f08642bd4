/*
 * Covers the life of game objects and the ways they come into being: code, scene files, prefabs,
 * clones and prefab includes with overrides. Recorder components append each lifecycle callback to
 * the shared g_calls list, so tests can compare exact call orders or show that nothing ran. Their
 * visited fields also serve as targets for values and references read from JSON. The fixture
 * empties the list once the engine is set up, so each test starts from its own calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/find.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
  public:
    std::string id = "r";
    Ref<GameObject> target;
    Ref<Recorder> peer;
    RefList<GameObject> items;
    float speed = 1.0f;
    // The names given here are the keys that JSON components and overrides use. A key that is not
    // visited makes the file fail as an unknown field.
    void Visit(FieldVisitor& v) override {
        v.Field("id", id);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("items", items);
        v.Field("speed", speed);
    }
    void OnCreate() override { g_calls.push_back(id + ".create"); }
    void OnEnable() override { g_calls.push_back(id + ".enable"); }
    void OnStart() override { g_calls.push_back(id + ".start"); }
    void OnUpdate() override { g_calls.push_back(id + ".update"); }
    void OnDisable() override { g_calls.push_back(id + ".disable"); }
    void OnDestroy() override { g_calls.push_back(id + ".destroy"); }
};
// Files refer to the component by this string, not by the class name.
ENGINE_REGISTER_COMPONENT(Recorder, "TestRecorder");

// Records, at its creation, which of its children's recorders it can find.
class ChildFinder : public Behaviour {
  public:
    void OnCreate() override {
        found = static_cast<int>(gameObject()->GetComponentsInChildren<Recorder>().size());
        first = gameObject()->GetComponentInChildren<Recorder>() != nullptr;
    }
    // Stays -1 until OnCreate runs, which tells "never created" apart from "created but found
    // nothing".
    int found = -1;
    bool first = false;
};
ENGINE_REGISTER_COMPONENT(ChildFinder, "TestChildFinder");

class EngineObjects : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};
}  // namespace

TEST_F(EngineObjects, LifecycleOrderAndDeferredStart) {
    GameObject* g = GameObject::Create("A");
    auto* r = g->AddComponent<Recorder>();
    // Creation and enabling happen inside AddComponent, while the start call waits for the next
    // frame and comes right before the first update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.create", "r.enable"}));
    Frames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.create", "r.enable", "r.start", "r.update", "r.update"}));
    g_calls.clear();
    g->SetActive(false);
    Frames(1);
    g->SetActive(true);
    r->SetEnabled(false);
    // Off, on, then component disabled. The frame spent inactive adds no update, and switching
    // back on repeats neither create nor start.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.disable", "r.enable", "r.disable"}));
}

TEST_F(EngineObjects, InactiveObjectCreatesComponentsWhenFirstActive) {
    GameObject* g = GameObject::Create("A");
    g->SetActive(false);
    g->AddComponent<Recorder>();
    // Under an inactive object the component exists, but none of its callbacks has run yet.
    EXPECT_TRUE(g_calls.empty());
    g->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.create", "r.enable"}));
}

TEST_F(EngineObjects, DestroyIsDeferredAndHandlesReadEmpty) {
    GameObject* g = GameObject::Create("A");
    GameObject* child = GameObject::Create("B", g);
    child->AddComponent<Recorder>();
    Ref<GameObject> ref = child;
    // Only the parent is destroyed here; the child goes with it, as its recorder's last call
    // shows.
    Destroy(g);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_calls.back(), "r.destroy");
}

TEST_F(EngineObjects, ChildrenFollowParentActivityAndTransform) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C", p);
    p->transform()->localPosition = {1, 0, 0};
    p->transform()->SetLocalEulerAngles({0, 90, 0});
    c->transform()->localPosition = {0, 0, 2};
    // The child's offset (0, 0, 2) turns into (2, 0, 0) and is added to the parent's (1, 0, 0),
    // giving x = 3.
    EXPECT_NEAR(c->transform()->Position().x, 3.0f, 1e-5f);  // +z turned onto +x
    EXPECT_NEAR(c->transform()->Position().z, 0.0f, 1e-5f);
    p->SetActive(false);
    // The child's own flag is untouched; only its effective state follows the parent.
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
    // Find still reaches an inactive child, and ".." in a path leads to the parent.
    EXPECT_EQ(p->Find("C"), c);
    EXPECT_EQ(c->Find(".."), p);
}

TEST_F(EngineObjects, SceneLoadCompletesInALaterFrameAndSingleDropsOthers) {
    WriteAsset("Scenes/One.json",
               R"({"objects":[{"name":"X","components":[{"type":"TestRecorder","id":"x"}]}]})");
    WriteAsset("Scenes/Two.json", R"({"objects":[{"name":"Y"}]})");
    SceneManager::LoadSceneAsync("One", LoadSceneMode::Single);
    // The request is only queued at this point; the scene appears once a frame has run.
    EXPECT_EQ(SceneManager::GetSceneByName("One"), nullptr);
    Frames(1);
    ASSERT_NE(SceneManager::GetSceneByName("One"), nullptr);
    GameObject* keep = GameObject::Create("Keep");
    DontDestroyOnLoad(keep);
    Ref<GameObject> keepRef = keep;
    SceneManager::LoadSceneAsync("Two", LoadSceneMode::Additive);
    Frames(2);
    // "One" and "Two" are both loaded. The kept object does not add to this count.
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    SceneManager::LoadSceneAsync("Two", LoadSceneMode::Single);
    Frames(2);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->Name(), "Two");
    EXPECT_TRUE(keepRef);
    // Dropping "One" must also run the destroy callbacks of its objects, not just forget the
    // scene.
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "x.destroy"), g_calls.end());
}

TEST_F(EngineObjects, BrokenSceneFilesAreRefusedWhole) {
    // Each text holds a single mistake, paired with a part of the message it must produce.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "unknown component type 'Nope'"},
        {R"({"objects":[{"name":"A","components":[{"type":"TestRecorder","bogus":1}]}]})",
         "bogus: unknown field"},
        {R"({"objects":[{"name":"A","components":[{"type":"TestRecorder","target":"Missing"}]}]})",
         "dangling reference 'Missing'"},
        {R"({"objects":[{"name":"A","components":[{"type":"TestRecorder","speed":"fast"}]}]})",
         "/A:TestRecorder.speed: expected a number"},
        {R"({"objects":[ {"name":)", "does not parse"},
    };
    for (const auto& c : cases) {
        // The same file name is rewritten for each case, so the loader has to read it afresh each
        // time.
        WriteAsset("Scenes/Bad.json", c.text);
        LogCapture log;
        EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", LoadSceneMode::Additive)) << c.text;
        EXPECT_TRUE(log.Contains(c.message)) << c.text;
        EXPECT_TRUE(log.Contains("Bad.json")) << c.text;
        EXPECT_EQ(SceneManager::GetSceneByName("Bad"), nullptr);
    }
    // Even where the component type was valid, no callback ran: a file is checked before any of
    // its objects come to life.
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EngineObjects, PrefabInstantiateRemapsInnerReferences) {
    // Paths start at the object that holds the component. From A, "../B" goes up to Pair and down
    // to B, and "." is A itself.
    WriteAsset("Prefabs/Pair.json", R"({"name":"Pair","children":[
        {"name":"A","components":[{"type":"TestRecorder","id":"a","target":"../B","peer":"../B","items":["../B","."]}]},
        {"name":"B","components":[{"type":"TestRecorder","id":"b","speed":2.5}]}]})");
    auto prefab = Prefab::Load("Prefabs/Pair");
    ASSERT_TRUE(prefab);
    EXPECT_TRUE(g_calls.empty());  // templates stay dormant
    GameObject* outside = GameObject::Create("Outside");
    GameObject* one = Instantiate(*prefab);
    GameObject* two = Instantiate(*prefab, outside);
    // Each clone must point into its own copy, never at the template or the other clone.
    for (GameObject* clone : {one, two}) {
        auto* a = clone->Find("A")->GetComponent<Recorder>();
        GameObject* b = clone->Find("B");
        EXPECT_EQ(a->target.Get(), b);
        // A component reference is written as an object path too; the field's type picks the
        // component on that object.
        EXPECT_EQ(a->peer.Get(), b->GetComponent<Recorder>());
        ASSERT_EQ(a->items.size(), 2u);
        EXPECT_EQ(a->items[0], b);
        EXPECT_EQ(a->items[1], clone->Find("A"));
        EXPECT_FLOAT_EQ(b->GetComponent<Recorder>()->speed, 2.5f);
    }
    EXPECT_EQ(two->Parent(), outside);
    // a clone of a live object keeps references that point outside it
    auto* a1 = one->Find("A")->GetComponent<Recorder>();
    a1->target = outside;
    GameObject* three = Instantiate(one->Find("A"));
    // The target lies outside the cloned subtree, so there is no copy to redirect it to.
    EXPECT_EQ(three->GetComponent<Recorder>()->target.Get(), outside);
}

TEST_F(EngineObjects, PrefabIncludeWithOverrides) {
    WriteAsset("Prefabs/Gate.json",
               R"({"name":"Gate","components":[{"type":"TestRecorder","id":"g","speed":1}],
        "children":[{"name":"Label","components":[{"type":"TestRecorder","id":"l"}]}]})");
    // Override keys are paths from the prefab's root, with "." for the root itself, then a
    // component type, then its fields. Here speed goes from 1 to 3 and the label's id from "l" to
    // "label".
    WriteAsset("Scenes/S.json", R"({"objects":[{"prefab":"Prefabs/Gate","name":"G1","position":[0,0,5],
        "overrides":{".":{"TestRecorder":{"speed":3}},"Label":{"TestRecorder":{"id":"label"}}}}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("S", LoadSceneMode::Additive));
    GameObject* g = SceneManager::GetSceneByName("S")->Root(0);
    EXPECT_EQ(g->Name(), "G1");
    EXPECT_FLOAT_EQ(g->GetComponent<Recorder>()->speed, 3.0f);
    EXPECT_EQ(g->Find("Label")->GetComponent<Recorder>()->id, "label");
    EXPECT_FLOAT_EQ(g->transform()->Position().z, 5.0f);
}

TEST_F(EngineObjects, OverridesMoveHideAndDressObjectsInsideAnInclude) {
    WriteAsset("Prefabs/Doll.json", R"({"name":"Doll","children":[{"name":"Head",
        "children":[{"name":"Eye","position":[0,1,0],"components":[{"type":"TestRecorder","id":"e"}]}]}]})");
    // An override can also set position, scale and active on an inner object, and can add children
    // to it. Hat's "../Eye" names a sibling that comes from the prefab, so references must be
    // resolved after the additions are in place.
    WriteAsset("Scenes/S.json", R"({"objects":[{"prefab":"Prefabs/Doll","overrides":{
        "Head/Eye":{"position":[0,2,0],"scale":[2,2,2],"active":false},
        "Head":{"children":[{"name":"Hat","components":[{"type":"TestRecorder","id":"h","target":"../Eye"}]}]}}}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("S", LoadSceneMode::Additive));
    GameObject* g = SceneManager::GetSceneByName("S")->Root(0);
    GameObject* eye = g->Find("Head/Eye");
    EXPECT_FLOAT_EQ(eye->transform()->localPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(eye->transform()->localScale.x, 2.0f);
    EXPECT_FALSE(eye->ActiveSelf());
    GameObject* hat = g->Find("Head/Hat");
    ASSERT_TRUE(hat);
    EXPECT_EQ(hat->GetComponent<Recorder>()->target.Get(), eye);
    // the template itself is untouched
    EXPECT_FALSE(Prefab::Load("Prefabs/Doll")->Root()->Find("Head/Hat"));

    engine::LogCapture log;
    // Three mistakes in one file: a position that is not a list, a component that Head lacks, and
    // an unknown type in an added child. All three must be logged, so checking may not stop at the
    // first.
    WriteAsset("Scenes/Bad.json", R"({"objects":[{"prefab":"Prefabs/Doll","overrides":{
        "Head":{"position":"up","Nope":{},"children":[{"name":"X","components":[{"type":"Missing"}]}]}}}]})");
    EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", LoadSceneMode::Additive));
    EXPECT_TRUE(log.Contains("/Doll/Head.position"));
    EXPECT_TRUE(log.Contains("/Doll/Head: no component 'Nope'"));
    EXPECT_TRUE(log.Contains("/Doll/Head/X"));
}

// A loader's creation handler looks for the body below it: the whole tree must read active by
// then, whether a scene loads, a prefab is cloned or a parent is switched on.
TEST_F(EngineObjects, CreationSeesTheActiveChildrenBelow) {
    // The active recorder sits two levels down at B, and a second one hangs on the inactive Off. A
    // count of 1 therefore shows both that the search goes deep and that it skips inactive
    // objects.
    const char* tree = R"({"name": "Root", "components": [{"type": "TestChildFinder"}], "children": [
        {"name": "A", "children": [{"name": "B", "components": [{"type": "TestRecorder"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "TestRecorder"}]}]})";
    WriteAsset("Scenes/Tree.json", std::string(R"({"objects": [)") + tree + "]}");
    WriteAsset("Prefabs/Tree.json", tree);
    SceneManager::LoadSceneAsync("Tree", LoadSceneMode::Single);
    Frames(2);
    auto* fromScene = FindObjectOfType<ChildFinder>();
    ASSERT_NE(fromScene, nullptr);
    EXPECT_EQ(fromScene->found, 1);
    EXPECT_TRUE(fromScene->first);

    auto prefab = Prefab::Load("Prefabs/Tree");
    ASSERT_NE(prefab, nullptr);
    GameObject* clone = Instantiate(*prefab);
    EXPECT_EQ(clone->GetComponent<ChildFinder>()->found, 1);

    GameObject* parent = GameObject::Create("Parent");
    // With the parent off, both components below are added without being created; switching it on
    // creates them together.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child", parent);
    child->AddComponent<Recorder>();
    auto* finder = parent->AddComponent<ChildFinder>();
    parent->SetActive(true);
    // A 0 would mean that the parent's handler ran before the child read as active, and -1 that it
    // did not run at all.
    EXPECT_EQ(finder->found, 1);
}
