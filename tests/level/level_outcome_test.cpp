// How a level ends, through the gameplay root, a small level (a straight road, the runner, the
// finish line) and the real Result screen: whatever the order of the runner's death, its crossing
// and the finale's end, one result comes up, with the right outcome, and the level counter and the
// skin bar move once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/core_test_support.h"
#include "core/profile.h"
#include "level/gameplay.h"
#include "level/level_outcome.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/run_report.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "runner/finish_line.h"
#include "runner/player.h"
#include "runner/player_loader.h"

namespace fs = std::filesystem;
using engine::SceneManager;

namespace {

constexpr int kStartLevel = 4;
constexpr glm::vec2 kHold{270.0f, 300.0f};
constexpr int kRush = static_cast<int>(FinishLine::rushTime * 60.0f);
constexpr int kKick = static_cast<int>(FinishLine::kickTime * 60.0f);
// Past the slowest ending any case can have (the boss's whole flight after a crossing).
constexpr int kLongAfter = 12 * 60;

enum class Death {
    None,
    BeforeCrossing,  // `frames` before the frame the runner would cross the arch
    AfterCrossing,   // `frames` after it
    AfterResult,     // `frames` after the level was decided
};

struct OutcomeCase {
    const char* name;
    Death death;
    int frames;
    Outcome outcome;
    bool crossed;       // FinishLine::Finished at the end
    bool boss = true;   // the finish line has its boss
    bool gate = false;  // a "-50" height gate a step before the arch kills the runner
};

std::string ReadBuilt(const std::string& rel) {
    std::ifstream in(std::string(VORPLEX_BINARY_DIR) + "/assets/" + rel);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LevelOutcomeTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        const fs::path built = fs::path(VORPLEX_BINARY_DIR) / "assets";
        for (const char* d : {"Prefabs", "Resources", "Fonts"})
            fs::create_directory_symlink(built / d, dir_ / d);
        WriteAsset("Scenes/Result.json", ReadBuilt("Scenes/Result.json"));
        WriteAsset("Scenes/Main.json", R"({"objects": [{"name": "Main"}]})");
        auto device = std::make_unique<engine::NullAudioDevice>();
        audio_ = device.get();
        engine::Audio::Set(std::move(device));
        engine::Screen::Set(540, 960, 160.0f);
        rt_->AddSystem(std::make_shared<engine::InputSystem>());
        engine::PhysicsSystem::Get();
    }
    void TearDown() override {
        CoreTest::TearDown();
        engine::Audio::Set(nullptr);
    }

    // A straight road of 14 units, the runner at 2, the finish line at its end; the height gate
    // (when asked for) 1 unit before the arch, closer than the runner goes in a death tween. One
    // file per kind of level, as templates are kept once loaded; the gameplay scene plays it.
    void WriteLevel(const OutcomeCase& c) {
        const std::string name = std::string("Outcome") + (c.gate ? "Gate" : "") + (c.boss ? "" : "NoBoss");
        WriteAsset("Scenes/Gameplay.json", R"({"objects": [{"name": "Gameplay", "components": [
                       {"type": "Gameplay", "levels": ["Levels/)" +
                                               name + R"("]}]}]})");
        const std::string gate =
            c.gate
                ? R"({"name": "Last", "components": [{"type": "GroupElement", "position": 13}], "children": [
                          {"prefab": "Prefabs/TallGate", "name": "Gate",
                           "overrides": {".": {"TallGate": {"calculation": "-50"}}}}]})"
                : "";
        const std::string finish =
            c.boss ? R"({"prefab": "Prefabs/FinishLine", "name": "FinishLine", "position": [0, 0, 14]})"
                   : R"({"prefab": "Prefabs/FinishLine", "name": "FinishLine", "position": [0, 0, 14],
                                                "overrides": {".": {"FinishLine": {"boss": null}}}})";
        WriteAsset("Levels/" + name + ".json", R"({"name": "Outcome", "children": [
            {"name": "Road", "components": [{"type": "Road", "theme": 0}], "children": [
                {"name": "Segment0", "components": [{"type": "SolidRoad", "points": [[0, 0, 0], [0, 0, 14]], "thickness": 2},
                    {"type": "MeshFilter"}, {"type": "MeshRenderer", "materials": [{"color": "#ffffff"}, {"color": "#27406e"}]},
                    {"type": "MeshCollider"}], "children": [)" +
                                                   gate + R"(]}]},
            {"prefab": "Prefabs/LevelStart", "name": "LevelStart"},
            )" + finish + "]}");
    }
    // Opens the gameplay scene at the start level and holds the pointer still: the runner runs
    // straight ahead.
    void Start(const OutcomeCase& c) {
        WriteLevel(c);
        engine::Input::Push({engine::InputEvent::PointerUp, kHold});  // the last case's finger
        Profile::Instance()->SetLevel(kStartLevel);
        Profile::Instance()->SetSkinProgress(0.0f);
        SceneManager::LoadSceneAsync("Gameplay", engine::LoadSceneMode::Single);
        Frames(3);
        ASSERT_TRUE(Gameplay::Instance());
        ASSERT_TRUE(Body());
        audio_->ClearOneShots();
        engine::Input::Push({engine::InputEvent::PointerDown, kHold});
    }
    Player* Body() {
        PlayerLoader* loader = Gameplay::Instance() ? Gameplay::Instance()->GetPlayerLoader() : nullptr;
        return loader ? loader->GetPlayer() : nullptr;
    }
    // Frames from the press to the crossing, the runner left alone.
    int CrossingFrame() {
        const OutcomeCase clean{"clean", Death::None, 0, Outcome::Won, true};
        Start(clean);
        for (int f = 1; f < 600; ++f) {
            Frames(1);
            if (FinishLine::Finished) return f;
        }
        ADD_FAILURE() << "the runner never crossed";
        return 0;
    }
    static int Loaded(const std::string& name) {
        int n = 0;
        for (int i = 0; i < SceneManager::SceneCount(); ++i)
            n += SceneManager::GetSceneAt(i)->Name() == name;
        return n;
    }
    int Sounds(const std::string& key) const {
        int n = 0;
        for (const auto& s : audio_->OneShots())
            n += fs::path(s.clip).filename().string() == key;
        return n;
    }
    static size_t Recorded() { return engine::RunReport::Count("levels"); }

    engine::NullAudioDevice* audio_ = nullptr;
};

}  // namespace

TEST_F(LevelOutcomeTest, OneResultWithTheRightOutcomeWhateverComesFirst) {
    const int crossing = CrossingFrame();
    ASSERT_GT(crossing, 30);

    // The death tween lasts 27 frames: the runner killed up to then before the arch runs into it
    // dying. A finale lasts the rush, the kick and the boss's flight.
    const OutcomeCase cases[] = {
        {"crosses and wins", Death::None, 0, Outcome::Won, true},
        {"dies a frame before the arch", Death::BeforeCrossing, 1, Outcome::Lost, false},
        {"dies 20 frames before the arch", Death::BeforeCrossing, 20, Outcome::Lost, false},
        {"runs through a killing gate just before the arch", Death::None, 0, Outcome::Lost, false, true,
         true},
        {"dies in the rush", Death::AfterCrossing, kRush / 3, Outcome::Lost, true},
        {"dies in the boss's flight", Death::AfterCrossing, kRush + kKick + 20, Outcome::Lost, true},
        {"wins, then dies", Death::AfterResult, 10, Outcome::Won, true},
        {"wins where there is no boss", Death::None, 0, Outcome::Won, true, false},
        {"dies before the arch where there is no boss", Death::BeforeCrossing, 1, Outcome::Lost, false,
         false},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t recorded = Recorded();
        Start(c);
        int deathAt = c.death == Death::BeforeCrossing  ? crossing - c.frames
                      : c.death == Death::AfterCrossing ? crossing + c.frames
                                                        : -1;
        for (int f = 1; f <= crossing + kLongAfter; ++f) {
            Frames(1);
            if (c.death == Death::AfterResult && deathAt < 0 && LevelOutcome::outcome != Outcome::Playing)
                deathAt = f + c.frames;
            // What a height gate does to the body it catches.
            if (f == deathAt) Body()->CalculateTall("-50");
        }
        ASSERT_TRUE(Body());
        EXPECT_TRUE(c.death == Death::None && !c.gate ? !Body()->Dead() : Body()->Dead());
        const bool won = c.outcome == Outcome::Won;
        EXPECT_EQ(LevelOutcome::outcome, c.outcome);
        EXPECT_EQ(FinishLine::Finished, c.crossed);
        if (!won) {
            EXPECT_EQ(LevelOutcome::loss.crossed, c.crossed);
        }
        EXPECT_TRUE(won || LevelOutcome::loss.tooShort);

        EXPECT_EQ(Loaded("Result"), 1);
        EXPECT_EQ(Sounds("win"), won ? 1 : 0);
        EXPECT_EQ(Sounds("lose"), won ? 0 : 1);
        EXPECT_EQ(Profile::Instance()->Level(), kStartLevel + (won ? 1 : 0));
        EXPECT_FLOAT_EQ(Profile::Instance()->SkinProgress(), 1.0f / 6.0f);
        ASSERT_EQ(Recorded(), recorded + 1);
        const nlohmann::json entry = engine::RunReport::List("levels").back();
        EXPECT_EQ(entry["level"], kStartLevel);
        EXPECT_EQ(entry["won"], won);

        // A boss is knocked only by a finale that reached the kick.
        if (c.boss) {
            const engine::GameObject* boss = nullptr;
            for (engine::GameObject* root : SceneManager::ActiveScene()->Roots())
                if (engine::GameObject* g = root->Find("Outcome/FinishLine/Boss")) boss = g;
            ASSERT_TRUE(boss);
            const bool kicked = (c.death == Death::None && !c.gate) || c.death == Death::AfterResult ||
                                (c.death == Death::AfterCrossing && c.frames > kRush);
            EXPECT_EQ(!boss->GetComponent<engine::Animator>()->IsInState("idle"), kicked);
        }
    }
}
