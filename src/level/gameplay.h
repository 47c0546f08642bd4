#pragma once
// The root of the gameplay scene: opens the Main screen beside it and clones the level of the
// saved level number under itself (level N + 1 wraps to the first template). A road already under
// the root (placed there while designing a level) is played as it is. It adds the owner of the
// level's end (`LevelOutcome`) to itself.
//
// Templates are asset paths, loaded only when chosen: a template that does not load is reported
// by the loader (file, object, field) and the next one is played instead, so one broken level
// file never stops the game.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class PlayerLoader;

class Gameplay : public engine::Behaviour {
  public:
    std::vector<std::string> levels;  // "Levels/Level01", ... in play order

    static Gameplay* Instance() { return instance_.Get(); }
    PlayerLoader* GetPlayerLoader() const { return playerLoader_.Get(); }
    // The template path of the level in play; empty for a road placed in the scene.
    const std::string& CurrentTemplate() const { return currentTemplate_; }

    void Init();

    void Visit(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

  private:
    static inline engine::Ref<Gameplay> instance_;
    engine::Ref<PlayerLoader> playerLoader_;
    std::string currentTemplate_;
};
