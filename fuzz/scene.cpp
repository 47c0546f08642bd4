// The scene and prefab loader on any bytes: the text crosses the asset boundary and is built as
// a scene and as a prefab (includes reach the game's own prefabs). No crash, no leak, no
// sanitizer report, and a refused file leaves nothing built.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/engine/asset_json.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/runtime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    static engine::Runtime runtime;  // headless; prefabs and components expect one
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    std::string error;
    if (!engine::asset_json::Parse(text, doc, error)) {
        fuzz::Check(!error.empty());
        return 0;
    }
    {
        engine::ObjectBuilder b("Scenes/Fuzz.json");
        std::vector<std::unique_ptr<engine::GameObject>> roots;
        const bool ok = b.BuildScene(doc, roots);
        fuzz::Check(ok == b.Errors().empty());
        fuzz::Check(ok || roots.empty());
    }
    {
        engine::ObjectBuilder b("Prefabs/Fuzz.json");
        const auto root = b.BuildPrefab(doc);
        fuzz::Check((root != nullptr) == b.Errors().empty());
    }
    return 0;
}
