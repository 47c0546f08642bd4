/*
 * Runs the game frame by frame over a list of live behaviours, together with the work deferred
 * around it: starts, routines, delayed calls and destroys. Activate appends a behaviour and queues
 * its start, while Withdraw only empties its slot, so walks by index survive handlers that switch
 * things on and off; Compact closes the gaps between walks. Destroy requests withdraw their target
 * at once and are carried out by FlushDestroys near the frame's end. A single global pointer leads
 * to the one runtime, and only the queue of posted work takes a lock.
 */
#include "platform/engine/runtime.h"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/log/log.h"

namespace engine {

// [SECTION] state
namespace {
Runtime* g_runtime = nullptr;
// Kept inside a function so that registrations made during static initialization of other source
// files find the vector already built.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

struct Runtime::Routine {
    RefBase owner;
    // Compared by StopRoutines but never dereferenced; RunRoutines goes through owner, which reads
    // empty once the behaviour is freed.
    Behaviour* ownerRaw;
    Coroutine::Handle handle;
    bool running = false;  // inside resume(): its frame must outlive the call
    bool stopped = false;  // asked to stop while running: ends at its next wait
    // Code that destroys the handle itself also empties it, so the frame is not freed a second
    // time here.
    ~Routine() {
        if (handle) handle.destroy();
    }
};

struct Runtime::InvokeEntry {
    RefBase owner;
    const Behaviour* ownerRaw;
    std::string name;
    double at;
    std::function<void()> fn;
    // Marks the entry dead without erasing it, since a cancel may come from inside the walk in
    // RunInvokes.
    bool cancelled = false;
};

struct Runtime::Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};

// [SECTION] construction
Runtime::Runtime(RuntimeOptions options)
    : options_(options), scenes_(std::make_unique<SceneState>()), queue_(std::make_unique<Queue>()) {
    assert(!g_runtime && "one runtime at a time");
    g_runtime = this;
    Time::s = Time::State{};
    if (!options_.clock) {
        if (options_.fixedDt > 0.0)
            ownedClock_ = std::make_unique<ManualClock>();
        else
            ownedClock_ = std::make_unique<SystemClock>();
        options_.clock = ownedClock_.get();
    }
    Time::s.clock = options_.clock;
    // Both readings start at the clock's present value, so the first frame's delta does not
    // include time from before the runtime existed.
    Time::s.startReal = options_.clock->Now();
    lastReal_ = Time::s.startReal;
    scenes_->persistent = std::make_unique<Scene>("DontDestroyOnLoad", 0);
    // Resets run last, with the clock and the persistent scene in place, so a callback can already
    // use the runtime.
    for (auto& r : Resets())
        r();
}

Runtime::~Runtime() {
    // Objects go first, while routines, delayed calls and systems still exist, because their
    // handlers may reach for them through Get. The global pointer is cleared last for the same
    // reason.
    playing_ = false;
    SceneManager::UnloadAll();
    FlushDestroys();
    if (scenes_->persistent) {
        while (scenes_->persistent->RootCount() > 0)
            DestroyNow(scenes_->persistent->Root(0));
    }
    // Picks up destroys that handlers queued during the loop above.
    FlushDestroys();
    routines_.clear();
    invokes_.clear();
    systems_.clear();
    Time::s.clock = nullptr;
    g_runtime = nullptr;
}

Runtime& Runtime::Get() {
    assert(g_runtime && "no runtime");
    return *g_runtime;
}
bool Runtime::Exists() {
    return g_runtime != nullptr;
}

void Runtime::OnReset(std::function<void()> fn) {
    Resets().push_back(std::move(fn));
}

// Systems may be added while the frame walks them (created on first use): the walks go by index.
void Runtime::AddSystem(std::shared_ptr<FrameSystem> system) {
    systems_.push_back(std::move(system));
}

void Runtime::PostToMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    queue_->items.push_back(std::move(fn));
}

// Withdrawn behaviours leave null slots until Compact, so the size of the list would count too
// many.
size_t Runtime::LiveCount() const {
    return static_cast<size_t>(
        std::count_if(live_.begin(), live_.end(), [](Behaviour* b) { return b != nullptr; }));
}

// [SECTION] dispatch list
void Runtime::Activate(Behaviour* b) {
    // The slot index is set before OnEnable because that handler may switch the behaviour off
    // again, and Withdraw finds the slot by it. A behaviour that has already started is not
    // queued, so switching it off and on brings no second OnStart.
    if (b->live_ || b->IsDestroyed()) return;
    b->live_ = true;
    b->listIndex_ = static_cast<int>(live_.size());
    live_.push_back(b);
    if (!b->started_) pendingStart_.emplace_back(b);
    b->OnEnable();
}

void Runtime::Deactivate(Behaviour* b) {
    // For a behaviour withdrawn earlier by a destroy request this does nothing, but live_ is still
    // true, so the OnDisable below is delivered once.
    Withdraw(b);
    if (!b->live_) return;
    b->live_ = false;
    b->OnDisable();
}

// Out of the dispatch list without a handler call; a live behaviour still owes its OnDisable.
void Runtime::Withdraw(Behaviour* b) {
    // Comparing the slot with b keeps a stale index from clearing another behaviour's entry. The
    // slot is emptied, not erased, because erasing would shift later entries under a walk in
    // progress.
    if (b->listIndex_ >= 0 && b->listIndex_ < static_cast<int>(live_.size()) && live_[b->listIndex_] == b) {
        live_[b->listIndex_] = nullptr;
        liveDirty_ = true;
    }
    b->listIndex_ = -1;
}

// A destroyed subtree goes quiet at once: inactive, out of dispatch, its routines stopped.
void Runtime::Withdraw(GameObject* g) {
    g->activeInHierarchy_ = false;
    for (size_t i = 0; i < g->components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) {
            Withdraw(b);
            StopRoutines(b);
        }
    for (size_t i = 0; i < g->children_.size(); ++i)
        Withdraw(g->children_[i].get());
}

// Must run between walks, since it moves entries. Slots A, null, B become A, B, and B's listIndex_
// goes from 2 to 1 so that Withdraw still finds it.
void Runtime::Compact() {
    if (!liveDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < live_.size(); ++r)
        if (live_[r]) {
            live_[r]->listIndex_ = static_cast<int>(w);
            live_[w++] = live_[r];
        }
    live_.resize(w);
    liveDirty_ = false;
}

void Runtime::RunStarts() {
    // Those that arrive during this walk start next time round. Handles: a behaviour waiting
    // here may have been freed since it was enabled.
    startBatch_.swap(pendingStart_);
    for (const Ref<Behaviour>& ref : startBatch_) {
        Behaviour* b = ref.Get();
        // A negative index means it was switched off before its turn; Activate queues it again
        // when it returns. If that leaves two entries in one batch, started_ drops the second.
        if (!b || b->listIndex_ < 0 || b->started_) continue;
        // Set before the call, so being switched off and on inside OnStart does not queue another
        // start.
        b->started_ = true;
        b->OnStart();
    }
    startBatch_.clear();
}

// [SECTION] frame
void Runtime::AdvanceTime(double realNow) {
    double dt = options_.fixedDt > 0.0 ? options_.fixedDt : realNow - lastReal_;
    lastReal_ = realNow;
    if (dt < 0.0) dt = 0.0;
    // A 3 second stall counts as 0.25, which at a time scale of 1 and a fixed step of 0.02 means
    // 12 or 13 steps, not 150.
    if (dt > 0.25) dt = 0.25;  // a stall must not run hundreds of fixed steps
    auto& s = Time::s;
    s.unscaledDeltaTime = static_cast<float>(dt);
    // Pausing stops deltaTime, and with it the fixed steps, while unscaledTime keeps running.
    float scale = paused_ ? 0.0f : s.timeScale;
    s.deltaTime = static_cast<float>(dt) * scale;
    // Moves a fifth of the way to the new delta: from 0.020, a frame of 0.030 gives 0.022. The
    // first frame has no earlier value to blend with.
    s.smoothDeltaTime = s.frameCount == 0 ? s.deltaTime : s.smoothDeltaTime * 0.8f + s.deltaTime * 0.2f;
    s.time += s.deltaTime;
    s.unscaledTime += dt;
    fixedAccumulator_ += s.deltaTime;
}

void Runtime::Step(double dt) {
    // With another kind of clock dt has no effect, and the frame takes whatever that clock reads.
    if (auto* m = dynamic_cast<ManualClock*>(options_.clock)) m->Advance(dt);
    Frame();
}

void Runtime::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i)
        Step(dt);
}

void Runtime::Frame() {
    auto& s = Time::s;
    // Clears the flag on every way out of Frame, exceptions included, so Busy is not left stuck by
    // it.
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    // Only the runtime's own manual clock is moved here; an injected one is moved by its user.
    if (options_.fixedDt > 0.0)
        if (auto* m = dynamic_cast<ManualClock*>(options_.clock); m && m == ownedClock_.get())
            m->Advance(options_.fixedDt);
    AdvanceTime(options_.clock->Now());
    // Raised after AdvanceTime, which knows the first frame by a count of 0.
    ++s.frameCount;

    // platform events and input, then work posted from other threads
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->BeginFrame();
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        // Taken under the lock but run without it, so a posted function may post another, which
        // then runs next frame. Holding the mutex during the calls would block that post.
        posted.swap(queue_->items);
    }
    for (auto& fn : posted)
        fn();

    // fixed steps
    while (fixedAccumulator_ >= s.fixedDeltaTime - 1e-9) {
        fixedAccumulator_ -= s.fixedDeltaTime;
        s.fixedTime += s.fixedDeltaTime;
        s.inFixedStep = true;
        RunStarts();
        // A behaviour switched off and on during the walk is appended again and would be met
        // twice; the step number stored in it prevents a second call.
        ++fixedStep_;
        for (size_t i = 0; i < live_.size(); ++i)
            if (Behaviour* b = live_[i]; b && b->started_ && b->fixedStep_ != fixedStep_) {
                b->fixedStep_ = fixedStep_;
                b->OnFixedUpdate();
            }
        for (size_t si = 0; si < systems_.size(); ++si)
            systems_[si]->FixedStep(s.fixedDeltaTime);
        s.inFixedStep = false;
    }
    Compact();

    // Needed even after the fixed steps: there may have been none this frame, and the last one may
    // have enabled new behaviours.
    RunStarts();
    const long frame = s.frameCount;
    // The size is read on each turn, so behaviours enabled during the walk are reached, but those
    // not yet started are passed over until a later RunStarts.
    for (size_t i = 0; i < live_.size(); ++i)
        if (Behaviour* b = live_[i]; b && b->started_ && b->updateFrame_ != frame) {
            b->updateFrame_ = frame;
            b->OnUpdate();
        }

    RunInvokes();
    RunRoutines(false);
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->AfterUpdate();

    for (size_t i = 0; i < live_.size(); ++i)
        if (Behaviour* b = live_[i]; b && b->started_ && b->lateFrame_ != frame) {
            b->lateFrame_ = frame;
            b->OnLateUpdate();
        }
    Compact();

    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->Render();
    RunRoutines(true);
    FlushDestroys();
    SceneManager::ProcessOperations(s.frameCount);
    Compact();
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->EndFrame();
}

// [SECTION] application moments
void Runtime::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    ForEachLive([&](Behaviour& b) { b.OnApplicationPause(paused); });
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->OnPause(paused);
}

void Runtime::Quit() {
    // Tests quitSent_ and not quitRequested_, because RequestQuit sets the latter without
    // notifying anyone, and the handlers would then be skipped.
    if (quitSent_) return;
    quitSent_ = true;
    quitRequested_ = true;
    ForEachLive([](Behaviour& b) { b.OnApplicationQuit(); });
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->OnQuit();
}

void Runtime::NotifySceneLoaded(Scene& scene) {
    ForEachLive([&](Behaviour& b) { b.OnSceneLoaded(scene); });
}

// [SECTION] routines and delayed calls
void Runtime::StartRoutine(Behaviour* owner, Coroutine routine) {
    Coroutine::Handle h = routine.Release();
    if (!h) return;
    if (!owner || !owner->gameObject() || !owner->gameObject()->ActiveInHierarchy() || owner->IsDestroyed()) {
        // Release gave up ownership and no Routine holds the handle yet, so it has to be freed by
        // hand.
        h.destroy();
        return;
    }
    // Listed before it runs, so that stopping it from inside its first step finds it.
    auto r = std::make_unique<Routine>();
    r->owner.SetObject(owner);
    r->ownerRaw = owner;
    r->handle = h;
    // Stays valid if the first step starts more routines: routines_ may regrow, but it moves only
    // the owning pointers.
    Routine* raw = r.get();
    routines_.push_back(std::move(r));
    Resume(*raw);  // runs up to its first wait
}

void Runtime::Resume(Routine& r) {
    r.running = true;
    r.handle.resume();
    r.running = false;
    // A stop asked for during the call takes effect here, with the frame suspended or finished.
    // The entry stays listed with an empty handle until RunRoutines sweeps, as a walk may be in
    // progress.
    if (r.stopped || r.handle.done()) {
        r.handle.destroy();
        r.handle = {};
    }
}

void Runtime::StopRoutines(Behaviour* owner) {
    for (auto& r : routines_)
        if (r && r->ownerRaw == owner && r->handle) {
            if (r->running) {
                r->stopped = true;  // freeing a running frame would pull the stack from under it
                continue;
            }
            r->handle.destroy();
            r->handle = {};
        }
}

// Runs twice a frame: after the updates for all waits except EndOfFrame, and after rendering for
// EndOfFrame alone.
void Runtime::RunRoutines(bool endOfFrame) {
    double now = Time::GameTime();
    double real = Time::RealtimeSinceStartup();
    long frame = Time::FrameCount();
    // Routines started during this walk wait for the next one.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Routine* r = routines_[i].get();
        if (!r->handle || r->running) continue;
        auto* owner = static_cast<Behaviour*>(r->owner.GetObject());
        // Ends the routine for good; switching the object on again does not bring it back. The
        // test looks at the object's active state, not at whether the behaviour itself is enabled.
        if (r->stopped || !owner || !owner->gameObject() || !owner->gameObject()->ActiveInHierarchy() ||
            owner->IsDestroyed()) {
            r->handle.destroy();
            r->handle = {};
            continue;
        }
        WaitState& w = r->handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
                ready = !endOfFrame;
                break;
            case WaitKind::NextFrame:
                // Strictly greater: with w.frame at 7 the routine goes on in frame 8, not in a
                // later pass of frame 7.
                ready = !endOfFrame && frame > w.frame;
                break;
            case WaitKind::GameSeconds:
                ready = !endOfFrame && now >= w.until;
                break;
            case WaitKind::RealSeconds:
                ready = !endOfFrame && real >= w.until;
                break;
            case WaitKind::EndOfFrame:
                ready = endOfFrame;
                break;
            case WaitKind::Until:
                ready = !endOfFrame && (!w.condition || w.condition());
                break;
        }
        if (!ready) continue;
        // Cleared before resuming, because the routine leaves its next wait in the same place and
        // clearing afterwards would wipe it.
        w = WaitState{};
        Resume(*r);
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->handle; }),
        routines_.end());
}

// The time is absolute game time, compared with Time::GameTime, not a delay.
void Runtime::AddInvoke(Behaviour* owner, const std::string& name, double at, std::function<void()> fn) {
    auto e = std::make_unique<InvokeEntry>();
    e->owner.SetObject(owner);
    e->ownerRaw = owner;
    e->name = name;
    e->at = at;
    e->fn = std::move(fn);
    invokes_.push_back(std::move(e));
}

// A null name cancels everything the owner has pending.
void Runtime::CancelInvokes(Behaviour* owner, const std::string* name) {
    for (auto& e : invokes_)
        if (e->ownerRaw == owner && (!name || e->name == *name)) e->cancelled = true;
}

bool Runtime::HasInvoke(const Behaviour* owner, const std::string& name) const {
    // The handle test also covers a new behaviour that happens to sit at a freed owner's address:
    // the raw pointers match, but the old entry's handle reads empty.
    for (const auto& e : invokes_)
        if (!e->cancelled && e->ownerRaw == owner && e->name == name && e->owner.GetObject()) return true;
    return false;
}

void Runtime::RunInvokes() {
    double now = Time::GameTime();
    // Calls added during the walk wait for the next frame even if already due, so one that re-adds
    // itself with no delay cannot loop here.
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        InvokeEntry* e = invokes_[i].get();
        if (e->cancelled || now < e->at) continue;
        // Marked before the call, so HasInvoke inside it does not count the entry being run. A
        // call that falls due while its owner is disabled is dropped, not postponed.
        e->cancelled = true;
        auto* owner = static_cast<Behaviour*>(e->owner.GetObject());
        if (owner && owner->IsActiveAndEnabled() && e->fn) {
            auto fn = std::move(e->fn);
            fn();
        }
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const auto& e) { return e->cancelled || !e->owner.GetObject(); }),
                   invokes_.end());
}

// [SECTION] destruction
void Runtime::QueueDestroy(GameObject* g) {
    if (g->IsDestroyed()) return;                // already on its way, or under something that is
    if (g->IsDormant() && !g->Parent()) return;  // prefab templates live with their asset
    g->destroyQueued_ = true;
    Withdraw(g);
    destroyQueue_.emplace_back(g);
}

void Runtime::QueueDestroy(Component* c) {
    if (c->IsDestroyed()) return;
    c->destroyQueued_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        // Leaves live_ set, which is how Deactivate in FlushDestroys knows that OnDisable is still
        // owed.
        Withdraw(b);
        StopRoutines(b);
    }
    destroyQueue_.emplace_back(c);
}

namespace {
// Lists an object's own components before those of its children, so handlers run from parent to
// child.
void CollectComponents(GameObject* g, std::vector<Ref<Component>>& out) {
    for (const auto& c : g->Components())
        out.emplace_back(c.get());
    for (size_t i = 0; i < g->ChildCount(); ++i)
        CollectComponents(g->Child(i), out);
}
}  // namespace

void Runtime::DestroyNow(GameObject* g) {
    if (!g) return;
    if (destroying_ > 0) {
        QueueDestroy(g);
        return;
    }
    ++destroying_;
    g->destroyQueued_ = true;
    Withdraw(g);
    // Handlers may parent more under the subtree: those are inactive and owed only the final
    // notice, so go round until nobody new turns up. Handles throughout: a handler may destroy
    // anything, and that only queues.
    std::vector<Ref<Component>> comps;
    for (bool more = true; more;) {
        more = false;
        comps.clear();
        CollectComponents(g, comps);
        // Within a round, the whole subtree is disabled before its first OnDestroy runs.
        for (const Ref<Component>& ref : comps)
            if (auto* b = dynamic_cast<Behaviour*>(ref.Get())) Deactivate(b);
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.Get();
            // Components that were never created get no OnDestroy. The mark is set before the call
            // and ends the outer loop: a round that marks nobody is the last.
            if (!c || !c->created_ || c->destroyNotified_) continue;
            c->destroyNotified_ = true;
            more = true;
            c->OnDestroy();
        }
    }
    std::unique_ptr<GameObject> owned = g->DetachFromParent();
    owned.reset();  // the subtree is freed and every handle to it reads empty
    // Lowered only after the free, so a destroy requested while the subtree is being freed is
    // queued.
    --destroying_;
}

void Runtime::FlushDestroys() {
    // Handlers may queue more destroys; keep going until none are left.
    while (!destroyQueue_.empty()) {
        destroyBatch_.swap(destroyQueue_);
        for (const RefBase& ref : destroyBatch_) {
            Object* o = ref.GetObject();
            if (!o) continue;  // freed with something destroyed before it
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                // Frees at once because destroying_ is back to 0 between entries; above zero it
                // would only queue.
                DestroyNow(g);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                // Raised around the handlers, so if one destroys the component's own object, that
                // is queued and c stays usable below.
                ++destroying_;
                if (auto* b = dynamic_cast<Behaviour*>(c)) Deactivate(b);
                if (c->created_ && !c->destroyNotified_) {
                    c->destroyNotified_ = true;
                    c->OnDestroy();
                }
                c->destroyed_ = true;
                --destroying_;
                // Erasing the owning pointer ends the component's life, so c must not be used
                // afterwards.
                auto& comps = c->gameObject()->components_;
                comps.erase(
                    std::remove_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; }),
                    comps.end());
            }
        }
        destroyBatch_.clear();
    }
}

}  // namespace engine
