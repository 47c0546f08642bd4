// Every handler x every destructive call made from inside it: no handler runs on a destroyed
// or switched-off object, nothing runs twice, and (under the asan preset) nothing touches freed
// memory. The acting probe is "S" in
//   Other | P { S { C }, Sib } | Toucher (a kinematic box overlapping S's trigger)
// Roots unload last first, so "Other" unloads after S.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace {

enum class Handler {
    Create,
    Enable,
    Start,
    Update,
    LateUpdate,
    FixedUpdate,
    Trigger,
    Disable,
    Destroy,
    RoutineStep,
    TweenStep,
    TweenComplete
};
// Each value is one case of the switch in Probe::Maybe. A new one needs that case, a string in
// Name(Act) at the same place, and an entry in the suite's Values list, or it is never run.
enum class Act {
    DestroySelf,
    DestroyParent,
    DestroyChild,
    DestroySibling,
    DestroyOtherRoot,
    Deactivate,
    OffAndOn,  // the behaviour switched off and on again: still one call per phase
    Unload,
    Reload
};

const char* Name(Handler h) {
    static const char* names[] = {"Create",     "Enable",      "Start",     "Update",
                                  "LateUpdate", "FixedUpdate", "Trigger",   "Disable",
                                  "Destroy",    "RoutineStep", "TweenStep", "TweenComplete"};
    return names[static_cast<int>(h)];
}
const char* Name(Act a) {
    static const char* names[] = {"DestroySelf",    "DestroyParent",    "DestroyChild",
                                  "DestroySibling", "DestroyOtherRoot", "Deactivate",
                                  "OffAndOn",       "Unload",           "Reload"};
    return names[static_cast<int>(a)];
}

// What every probe saw, kept outside the probes so it outlives them.
struct Book {
    Handler when = Handler::Update;
    Act act = Act::DestroySelf;
    // Set by the first act and not cleared within a test. After a reload a second S exists, and
    // without this latch it would act again, so Act::Reload would keep reloading.
    bool fired = false;
    uint64_t nextSerial = 1;
    struct State {
        std::string role;
        bool created = false, started = false, enabled = false, destroyed = false;
        std::set<std::tuple<std::string, long>> perFrame;  // (handler, frame or fixed step)
    };
    std::map<uint64_t, State> probes;
    std::set<uint64_t> doomed;    // Destroy() asked for: only disable and destroy may follow
    std::set<uint64_t> switched;  // switched off: no more frame handlers (tweens play on)
    std::vector<std::string> faults;

    void Fault(uint64_t serial, const std::string& what, const std::string& why) {
        faults.push_back(probes[serial].role + "#" + std::to_string(serial) + " " + what + ": " + why);
    }
};
Book g_book;

class Probe : public Behaviour {
  public:
    std::string role;
    uint64_t serial = g_book.nextSerial++;
    void Visit(FieldVisitor& v) override { v.Field("role", role); }

    // The handlers update their state first and call Maybe last, because the act may run further
    // handlers before it returns. If OnEnable raised its flag after Maybe, an OnDisable run by
    // SetEnabled(false) would be reported as "not enabled".
    void OnCreate() override {
        Book::State& s = Record("create");
        if (s.created) g_book.Fault(serial, "create", "twice");
        s.created = true;
        Maybe(Handler::Create);
    }
    void OnEnable() override {
        Book::State& s = Record("enable");
        if (s.enabled) g_book.Fault(serial, "enable", "already enabled");
        s.enabled = true;
        Maybe(Handler::Enable);
    }
    void OnStart() override {
        Book::State& s = Record("start");
        if (s.started) g_book.Fault(serial, "start", "twice");
        s.started = true;
        // Only S acts, so only S needs a coroutine and a tween. Both are started before
        // Maybe(Handler::Start), so an act made in OnStart already has them to deal with.
        if (role == "S") {
            StartCoroutine(Steps());
            // At 0.02 s a frame the 0.1 s tween ends after about five frames, well inside the
            // test's run. Both callbacks capture a raw this, so a call that came after the probe
            // was freed would read freed memory.
            Tweens::Float(0.0f, 1.0f, 0.1f,
                          [this](float) {
                              Record("tweenStep");
                              if (++step_ == 2)
                                  Maybe(Handler::TweenStep);  // the first step has no time passed
                          })
                .SetTarget(gameObject())
                .OnComplete([this] {
                    Record("tweenComplete");
                    Maybe(Handler::TweenComplete);
                });
        }
        Maybe(Handler::Start);
    }
    void OnUpdate() override {
        Record("update", Time::FrameCount());
        Maybe(Handler::Update);
    }
    void OnLateUpdate() override {
        Record("lateUpdate", Time::FrameCount());
        Maybe(Handler::LateUpdate);
    }
    void OnFixedUpdate() override {
        // Several fixed steps can fall in one frame, so the stamp is the fixed time in whole
        // milliseconds, not the frame count. Adding 0.5 rounds instead of truncating: 0.06 s gives
        // 60 even if the product comes out as 59.999.
        Record("fixedUpdate", static_cast<long>(Time::s.fixedTime * 1000.0 + 0.5));
        Maybe(Handler::FixedUpdate);
    }
    void OnTriggerEnter(Collider&) override {
        Record("trigger");
        Maybe(Handler::Trigger);
    }
    void OnDisable() override {
        Book::State& s = Record("disable");
        if (!s.enabled) g_book.Fault(serial, "disable", "not enabled");
        s.enabled = false;
        Maybe(Handler::Disable);
    }
    void OnDestroy() override {
        Book::State& s = Record("destroy");
        if (s.destroyed) g_book.Fault(serial, "destroy", "twice");
        if (!s.created) g_book.Fault(serial, "destroy", "never created");
        s.destroyed = true;
        Maybe(Handler::Destroy);
    }

  private:
    int step_ = 0;

    // Twenty rounds outlast the 15 to 17 frames a test steps, so the routine does not run out by
    // itself before the checks.
    Coroutine Steps() {
        for (int i = 0; i < 20; ++i) {
            co_await NextFrame{};
            Record("routine", Time::FrameCount());
            // Lives in the coroutine's own frame. It is changed after the act, so a frame freed
            // under the running step shows up as a bad access or a wrong text.
            std::string local = role + " stepping";
            Maybe(Handler::RoutineStep);
            local += " on";  // the frame is still ours after switching off our own object
            EXPECT_EQ(local, role + " stepping on");
        }
    }

    // Common entry check of the handlers. It compares the call with what the book knows of this
    // probe and notes faults without stopping the handler. Disable and destroy are still due after
    // Destroy() or a switch-off, hence endOfLife; a stamp of -1 skips the once-per-frame check.
    Book::State& Record(const std::string& what, long stamp = -1) {
        Book::State& s = g_book.probes[serial];
        s.role = role;
        if (s.destroyed) g_book.Fault(serial, what, "after destroy");
        bool endOfLife = what == "disable" || what == "destroy";
        if (g_book.doomed.count(serial) && !endOfLife) g_book.Fault(serial, what, "after Destroy()");
        bool tween = what == "tweenStep" || what == "tweenComplete";
        if (g_book.switched.count(serial) && !endOfLife && !tween)
            g_book.Fault(serial, what, "after switching off");
        // The insert fails when the pair is already there: ("update", 7) twice is a fault, while
        // ("update", 7) and ("lateUpdate", 7) are not.
        if (stamp >= 0 && !s.perFrame.emplace(what, stamp).second)
            g_book.Fault(serial, what, "twice in a frame");
        return s;
    }

    // Marks the whole subtree and then destroys it, in that order, so handlers that Destroy might
    // run at once are already judged as doomed. For DestroyParent that marks P, S, C and Sib. A
    // null target, from a lookup that found nothing, marks nothing.
    static void Doom(GameObject* g) {
        if (!g) return;
        for (Probe* p : g->GetComponentsInChildren<Probe>(true))
            g_book.doomed.insert(p->serial);
        engine::Destroy(g);
    }
    GameObject* OtherRoot() const {
        Scene* scene = gameObject()->GetScene();
        for (size_t i = 0; scene && i < scene->RootCount(); ++i)
            if (scene->Root(i)->Name() == "Other") return scene->Root(i);
        return nullptr;
    }

    void Maybe(Handler h) {
        if (role != "S" || g_book.fired || g_book.when != h) return;
        // Raised before the act: the act can lead back into Maybe through a handler it runs, and
        // must not start again.
        g_book.fired = true;
        GameObject* self = gameObject();
        switch (g_book.act) {
            case Act::DestroySelf:
                Doom(self);
                break;
            case Act::DestroyParent:
                Doom(self->Parent());
                break;
            case Act::DestroyChild:
                Doom(self->Find("C"));
                break;
            case Act::DestroySibling:
                Doom(self->Find("../Sib"));
                break;
            case Act::DestroyOtherRoot:
                Doom(OtherRoot());
                break;
            case Act::Deactivate:
                // Switching S off takes C down with it, so both are marked, and before the call
                // because OnDisable may run inside it. If S is inactive already there is nothing
                // to switch off and nothing is marked.
                if (self->ActiveInHierarchy())
                    for (Probe* p : self->GetComponentsInChildren<Probe>(true))
                        g_book.switched.insert(p->serial);
                self->SetActive(false);
                break;
            case Act::OffAndOn:
                // This switches the component, not the object, and marks nothing: the handlers may
                // go on. The enabled flag and the perFrame stamps catch a phase that runs twice
                // because of it.
                SetEnabled(false);
                SetEnabled(true);
                break;
            case Act::Unload:
                SceneManager::UnloadSceneAsync("Gameplay");
                break;
            case Act::Reload:
                SceneManager::LoadSceneAsync("Gameplay", LoadSceneMode::Single);
                break;
        }
    }
};
ENGINE_REGISTER_COMPONENT(Probe, "TestLifetimeProbe");

// The order of the roots matters: the reload check takes P as Root(1). S and Toucher give no
// position, so their boxes overlap from the start and the trigger handler is reached.
constexpr const char* kGameplay = R"({"objects": [
    {"name": "Other", "components": [{"type": "TestLifetimeProbe", "role": "Other"}]},
    {"name": "P", "components": [{"type": "TestLifetimeProbe", "role": "P"}], "children": [
        {"name": "S", "components": [{"type": "TestLifetimeProbe", "role": "S"},
                                     {"type": "BoxCollider", "isTrigger": true}],
         "children": [{"name": "C", "components": [{"type": "TestLifetimeProbe", "role": "C"}]}]},
        {"name": "Sib", "components": [{"type": "TestLifetimeProbe", "role": "Sib"}]}]},
    {"name": "Toucher", "components": [{"type": "TestLifetimeProbe", "role": "T"},
                                       {"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]}
]})";

constexpr double kStep = 0.02;  // one fixed step per frame

class EngineReentrancy : public EngineTest, public ::testing::WithParamInterface<std::tuple<Handler, Act>> {
  protected:
    // The base SetUp comes first since WriteAsset needs its folder. A fresh book drops the
    // serials, marks and faults of the previous case.
    void SetUp() override {
        EngineTest::SetUp();
        g_book = Book{};
        WriteAsset("Scenes/Gameplay.json", kGameplay);
    }
};

TEST_P(EngineReentrancy, NoHandlerOnADestroyedObjectAndNothingTwice) {
    auto [when, act] = GetParam();
    // Set before the load, because creation and enabling can already happen inside LoadSceneNow.
    g_book.when = when;
    g_book.act = act;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay", LoadSceneMode::Single));
    Frames(3, kStep);
    // Disable and destroy handlers are reached by unloading, where the faults used to be.
    if (when == Handler::Disable || when == Handler::Destroy) {
        SceneManager::UnloadSceneAsync("Gameplay");
        Frames(2, kStep);
    }
    Frames(12, kStep);
    EXPECT_TRUE(g_book.fired) << "the case never happened";

    // What Destroy() was asked for is freed by the end of the frame, after its last notices.
    for (uint64_t serial : g_book.doomed) {
        const Book::State& s = g_book.probes[serial];
        // An act in S's creation can doom C before C was created. Such a probe owes no OnDestroy,
        // only that it is not left enabled.
        if (s.created) {
            EXPECT_TRUE(s.destroyed) << s.role << "#" << serial;
        }
        EXPECT_FALSE(s.enabled) << s.role << "#" << serial;
    }
    if (act == Act::Reload) {
        // The game goes on in the new copy of the scene.
        Scene* gameplay = SceneManager::GetSceneByName("Gameplay");
        ASSERT_NE(gameplay, nullptr);
        GameObject* s = gameplay->Root(1)->Find("S");
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->ActiveInHierarchy());
        EXPECT_TRUE(g_book.probes[s->GetComponent<Probe>()->serial].started);
    }
    if (act == Act::Unload) {
        EXPECT_EQ(SceneManager::GetSceneByName("Gameplay"), nullptr);
    }

    // Ends the runtime early so that its last notices are in the book before the checks below.
    // TearDown's own reset then finds an empty pointer.
    rt_.reset();  // the rest goes with the runtime
    for (const auto& [serial, s] : g_book.probes) {
        EXPECT_EQ(s.created, s.destroyed) << s.role << "#" << serial;
        EXPECT_FALSE(s.enabled) << s.role << "#" << serial << " never got its OnDisable";
    }
    for (const std::string& f : g_book.faults)
        ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(
    AllHandlersAllCalls, EngineReentrancy,
    ::testing::Combine(::testing::Values(Handler::Create, Handler::Enable, Handler::Start, Handler::Update,
                                         Handler::LateUpdate, Handler::FixedUpdate, Handler::Trigger,
                                         Handler::Disable, Handler::Destroy, Handler::RoutineStep,
                                         Handler::TweenStep, Handler::TweenComplete),
                       ::testing::Values(Act::DestroySelf, Act::DestroyParent, Act::DestroyChild,
                                         Act::DestroySibling, Act::DestroyOtherRoot, Act::Deactivate,
                                         Act::OffAndOn, Act::Unload, Act::Reload)),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

// The second copy of a manager that survives scene loads arrives with each reload of the scene
// and removes itself in its creation handler.
class KeepFirst : public Behaviour {
  public:
    static inline Ref<KeepFirst> first;
    static inline std::vector<std::string> calls;
    void OnCreate() override {
        // Logged while first is still empty for the original, which is how the two get different
        // names here; Who compares pointers and so tells them apart only once first is set.
        calls.push_back(std::string(first ? "copy" : "first") + ".create");
        if (first) {
            engine::Destroy(gameObject());
            return;
        }
        first = this;
        DontDestroyOnLoad(gameObject());
    }
    void OnEnable() override { calls.push_back(Who() + ".enable"); }
    void OnStart() override { calls.push_back(Who() + ".start"); }
    void OnUpdate() override { calls.push_back(Who() + ".update"); }
    void OnDisable() override { calls.push_back(Who() + ".disable"); }
    void OnDestroy() override { calls.push_back(Who() + ".destroy"); }

  private:
    std::string Who() const { return first.Get() == this ? "first" : "copy"; }
};
ENGINE_REGISTER_COMPONENT(KeepFirst, "TestKeepFirst");

TEST_F(EngineTest, ManagerCopyDestroyedInItsCreationIsNeverStartedUpdatedOrDrawn) {
    KeepFirst::first.Reset();
    KeepFirst::calls.clear();
    WriteAsset("Scenes/Gameplay.json", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
        {"name": "Manager", "components": [{"type": "TestKeepFirst"},
            {"type": "MeshFilter", "shape": {"shape": "box", "size": [1, 1, 1]}}, {"type": "MeshRenderer"}]}]})");
    RenderSystemConfig config;
    config.headless = true;
    auto render = RenderSystem::Create(config);
    rt_->AddSystem(render);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay", LoadSceneMode::Single));
    Frames(2);
    // The surviving box sets the count. A copy drawn for even one frame would raise it, which is
    // why the loop looks after each single frame.
    const int triangles = render->LastStats().triangles;
    EXPECT_GT(triangles, 0);
    for (int reload = 0; reload < 2; ++reload) {
        SceneManager::LoadSceneAsync("Gameplay", LoadSceneMode::Single);
        for (int i = 0; i < 4; ++i) {
            Frames(1);
            EXPECT_EQ(render->LastStats().triangles, triangles) << "reload " << reload << " frame " << i;
        }
    }
    std::vector<std::string> copies;
    for (const std::string& c : KeepFirst::calls)
        if (c.rfind("copy", 0) == 0) copies.push_back(c);
    // Two reloads make two copies, each heard only at creation and destruction: no enable, start,
    // update or disable in between.
    EXPECT_EQ(copies,
              (std::vector<std::string>{"copy.create", "copy.destroy", "copy.create", "copy.destroy"}));
    KeepFirst::first.Reset();
}

}  // namespace
