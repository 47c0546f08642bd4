// A level template from any bytes, loaded and played as the game plays one: the gameplay scene
// lists it as its only template, so the loader, the level check and (when it passes) the road
// build, the runner, the track objects and the finale all meet it, for 300 frames of 1/30 s with
// the built-in player's finger on the screen. No crash, no hang, no leak, no sanitizer report.
//
// The fuzzer's assets folder is a scratch copy of the game's made of links (the game's own
// prefabs, resources and screens), with the gameplay scene pointing at Levels/Fuzz.json, which
// each input overwrites.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "core/profile.h"
#include "devtools/autoplay_bot.h"
#include "fuzz_support.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/assets.h"
#include "platform/engine/prefab.h"
#include "platform/engine/random.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_event_system.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 300;
constexpr double kStep = 1.0 / 30.0;

fs::path g_level;  // the scratch Levels/Fuzz.json

void Link(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_symlink(from, to, ec);
    fuzz::Check(!ec);
}

// The scratch assets folder: links to everything of the game's, Scenes/ linked file by file so
// that its own Gameplay.json can stand beside them.
fs::path MakeAssets(const fs::path& game) {
    std::error_code ec;
    const fs::path root = fs::temp_directory_path() / ("vorplex_fuzz_level_" + std::to_string(::getpid()));
    fs::remove_all(root, ec);
    fs::create_directories(root / "Scenes");
    fs::create_directories(root / "Levels");
    for (const auto& entry : fs::directory_iterator(game)) {
        const std::string name = entry.path().filename().string();
        if (name != "Scenes" && name != "Levels") Link(fs::absolute(entry.path()), root / name);
    }
    for (const auto& entry : fs::directory_iterator(game / "Scenes"))
        if (entry.path().filename() != "Gameplay.json")
            Link(fs::absolute(entry.path()), root / "Scenes" / entry.path().filename());
    std::ofstream(root / "Scenes/Gameplay.json")
        << R"({"objects": [{"name": "Gameplay", "components": [{"type": "Gameplay", "levels": ["Levels/Fuzz"]}]}]})";
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    const fs::path assets = MakeAssets(engine::Assets::Root());
    engine::Assets::SetRoot(assets.string());
    g_level = assets / "Levels/Fuzz.json";
    engine::Preferences::Set(std::make_unique<engine::MemoryPreferenceStore>());

    engine::RuntimeOptions ro;
    ro.headless = true;
    ro.fixedDt = kStep;
    static engine::Runtime runtime(ro);
    engine::Screen::Set(540, 960, 160.0f);
    engine::RenderSystemConfig rc;
    rc.headless = true;
    rc.pauseOnFocusLoss = false;
    runtime.AddSystem(engine::RenderSystem::Create(rc));
    engine::Audio::Open(true);
    runtime.AddSystem(std::make_shared<engine::AudioSystem>());
    runtime.AddSystem(std::make_shared<AutoplayBot>(AutoplayMode::Best));  // ahead of the latch
    runtime.AddSystem(std::make_shared<engine::InputSystem>());
    runtime.AddSystem(std::make_shared<engine::UiEventSystem>());
    engine::PhysicsSystem::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(g_level, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        fuzz::Check(static_cast<bool>(out));
    }
    engine::Prefab::ClearCache();  // the template is read again; the game's prefabs with it
    engine::Random::Seed(1);
    Profile::Instance()->SetLevel(1);
    engine::SceneManager::LoadSceneAsync("Gameplay", engine::LoadSceneMode::Single);
    engine::Runtime& runtime = engine::Runtime::Get();
    for (int i = 0; i < kFrames && !runtime.QuitRequested(); ++i)
        runtime.Frame();
    return 0;
}
