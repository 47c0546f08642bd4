#include "level/gameplay.h"

#include <algorithm>
#include <climits>

#include "core/profile.h"
#include "core/scene_master.h"
#include "level/level_check.h"
#include "level/level_outcome.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "road/road.h"
#include "runner/gem.h"
#include "runner/player_loader.h"

ENGINE_REGISTER_COMPONENT(Gameplay, "Gameplay");

namespace {
// Switched on up to `root`. Asked while the scene is still being switched on (from the root's own
// creation), when the children do not count as active in the hierarchy yet.
bool ActiveUpTo(const engine::GameObject* g, const engine::GameObject* root) {
    for (; g && g != root; g = g->Parent())
        if (!g->ActiveSelf()) return false;
    return g == root;
}
template <class T>
T* FindActiveBelow(engine::GameObject* root) {
    for (T* t : root->GetComponentsInChildren<T>(true))
        if (ActiveUpTo(t->gameObject(), root)) return t;
    return nullptr;
}
}  // namespace

void Gameplay::Visit(engine::FieldVisitor& v) {
    Behaviour::Visit(v);
    v.Field("levels", levels);
}

void Gameplay::OnCreate() {
    instance_ = this;
    if (!GetComponent<LevelOutcome>()) gameObject()->AddComponent<LevelOutcome>();
    if (SceneMaster* screens = SceneMaster::Instance()) screens->OpenScene(SceneID::Main);
    Init();
}

void Gameplay::OnDestroy() {
    if (instance_.Get() == this) instance_ = nullptr;
}

// The template of level L is levels[(L - 1) mod N]. A refused template gives its level to the
// next one: the counter moves on with it, so the level number still names the template played and
// the next win plays the one after (keeping the number would play the same template twice).
void Gameplay::Init() {
    if (!FindActiveBelow<RoadCreator::Road>(gameObject())) {
        Profile* profile = Profile::Instance();
        const int level = profile ? profile->Level() : 1;
        const int n = static_cast<int>(levels.size());
        const int first = n > 0 ? static_cast<int>(((static_cast<long long>(level) - 1) % n + n) % n) : 0;
        bool placed = false;
        for (int tried = 0; tried < n && !placed; ++tried) {
            const std::string& path = levels[static_cast<size_t>((first + tried) % n)];
            const auto loaded = engine::Prefab::Load(path);
            if (!loaded) {
                engine::Log::Errorf("Gameplay: level template '{}' does not load; playing the next one",
                                    path);
                continue;
            }
            // A template is a few megabytes and plays once per round of them: not kept for the run.
            engine::Prefab::Forget(path);
            if (!RoadCreator::CheckLevelTemplate(path + ".json", *loaded->Root()).ok()) {
                engine::Log::Errorf(
                    "Gameplay: level template '{}' is refused (the lines above); playing the "
                    "next one",
                    path);
                continue;
            }
            if (tried > 0 && profile) profile->SetLevel(Profile::StepLevel(level, tried));
            engine::Instantiate(*loaded, gameObject());
            currentTemplate_ = path;
            placed = true;
        }
        if (!placed) engine::Log::Error("Gameplay: no level template loads; nothing to play");
    }
    playerLoader_ = FindActiveBelow<PlayerLoader>(gameObject());
    Gem::Earned = 0;
}
