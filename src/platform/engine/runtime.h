#pragma once
// The frame loop and everything it owns: loaded scenes, the dispatch list of live behaviours,
// deferred destroys, routines and delayed calls, and the plugged-in frame systems.
//
// Frame order:
//   platform events and input (systems' BeginFrame, main-thread queue)
//   -> fixed steps: starts, OnFixedUpdate, systems' FixedStep (physics, trigger notifications)
//   -> starts of new behaviours, then OnUpdate
//   -> routines and delayed calls, then systems' AfterUpdate (tweens)
//   -> OnLateUpdate
//   -> systems' Render (cameras, then UI, then debug UI)
//   -> end-of-frame waits -> deferred destroys -> scene operations -> systems' EndFrame
//
// Lifetime rules (docs/decisions.md, Engine):
//   - Destroy() takes the object out of the game at once (no more handler calls, not drawn,
//     inactive) and frees it at the end of the frame, after its OnDisable and OnDestroy.
//   - Objects are freed only in the end-of-frame passes and by immediate loads between frames;
//     every list that outlives a handler call (destroy queue, starts) holds handles.
//   - A routine's frame is freed only when it is suspended: stopping a running routine (its
//     object switched off from inside it) ends it at its next wait.
//   - Each behaviour gets at most one OnUpdate and OnLateUpdate per frame, one OnFixedUpdate per
//     fixed step, however often it is switched off and on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"

namespace engine {

class Behaviour;
class GameObject;
class Component;
class Object;
class Scene;

// A module that takes part in the frame (physics, renderer, input, tweens, audio...).
class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
};

struct RuntimeOptions {
    bool headless = true;
    double fixedDt = 0.0;    // > 0: the clock advances this much per frame, no pacing
    Clock* clock = nullptr;  // tests inject; default: system clock, or a manual one with fixedDt
};

class Runtime {
  public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Get();
    static bool Exists();

    const RuntimeOptions& Options() const { return options_; }
    bool Headless() const { return options_.headless; }

    // One frame with the clock's elapsed time (or fixedDt).
    void Frame();
    // Tests: advance a manual clock by dt, then run a frame.
    void Step(double dt);
    void RunFrames(int n, double dt = 1.0 / 60.0);

    // Application moments.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    void Quit();  // quit notifications, then systems' OnQuit (flush preferences)
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    bool IsPlaying() const { return playing_; }
    // Inside a frame or a destroy pass: objects may not be freed at once (immediate loads refuse).
    bool Busy() const { return inFrame_ || destroying_ > 0; }

    void AddSystem(std::shared_ptr<FrameSystem> system);
    template <class T>
    T* FindSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Work from other threads, run at the start of the next frame on the main thread.
    void PostToMainThread(std::function<void()> fn);

    // All behaviours in the dispatch list (enabled on active objects), in enable order.
    template <class F>
    void ForEachLive(F&& f) {
        for (size_t i = 0; i < live_.size(); ++i)
            if (live_[i]) f(*live_[i]);
    }
    size_t LiveCount() const;

    // Registered resets of static game state, run when a new runtime starts (tests).
    static void OnReset(std::function<void()> fn);

    // --- used by the object model ---
    void Activate(Behaviour* b);
    void Deactivate(Behaviour* b);
    void QueueDestroy(GameObject* g);
    void QueueDestroy(Component* c);
    void StartRoutine(Behaviour* owner, Coroutine routine);
    void StopRoutines(Behaviour* owner);
    void AddInvoke(Behaviour* owner, const std::string& name, double at, std::function<void()> fn);
    void CancelInvokes(Behaviour* owner, const std::string* name);
    bool HasInvoke(const Behaviour* owner, const std::string& name) const;
    void NotifySceneLoaded(Scene& scene);
    // Unloading: disable and destroy handlers, then free. Called again from inside a destroy
    // pass it defers instead (a handler never frees what an outer pass is walking).
    void DestroyNow(GameObject* g);

    struct SceneState;
    SceneState& Scenes() { return *scenes_; }

  private:
    void RunStarts();
    void RunRoutines(bool endOfFrame);
    void RunInvokes();
    void FlushDestroys();
    void Compact();
    void Withdraw(GameObject* g);
    void Withdraw(Behaviour* b);
    struct Routine;
    void Resume(Routine& r);
    void AdvanceTime(double realNow);

    struct InvokeEntry;

    RuntimeOptions options_;
    std::unique_ptr<Clock> ownedClock_;
    std::vector<Behaviour*> live_;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Behaviour>> startBatch_;
    bool liveDirty_ = false;
    std::vector<std::unique_ptr<Routine>> routines_;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    std::vector<RefBase> destroyQueue_;
    std::vector<RefBase> destroyBatch_;
    long fixedStep_ = 0;
    bool inFrame_ = false;
    int destroying_ = 0;
    std::vector<std::shared_ptr<FrameSystem>> systems_;
    std::unique_ptr<SceneState> scenes_;
    double lastReal_ = 0.0;
    double fixedAccumulator_ = 0.0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    bool playing_ = true;
    struct Queue;
    std::unique_ptr<Queue> queue_;
};

}  // namespace engine
