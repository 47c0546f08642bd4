#pragma once
// Private state of the frame loop shared by runtime.cpp and scene_manager.cpp.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"

namespace engine {

struct Runtime::SceneState {
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    int nextHandle = 1;
    struct Op {
        enum Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
        long requestFrame;
    };
    std::vector<Op> ops;
};

}  // namespace engine
