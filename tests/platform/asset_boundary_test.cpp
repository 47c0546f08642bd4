// Every kind of bad asset file is refused whole with an error line naming file, object and field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/asset_json.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

using namespace engine;

namespace {
// Counts the probes whose OnCreate has run. It outlives a single test, so SetUp clears it.
int g_created = 0;

// Validator for the probe's data field, which sets error only when it returns false. The order of
// the checks matters: indexing a const json value is valid only once it is known to be an object
// that has the key.
bool CheckData(const nlohmann::json& j, std::string& error) {
    if (j.is_object() && j.contains("speed") && j["speed"].is_number()) return true;
    error = "expected {\"speed\": number}";
    return false;
}

// Has a field for each kind of value reader under test: limited whole number, float, text, list,
// reference list and checked JSON. The names given in Visit are the keys in the scene text and
// also appear in the error lines.
class BoundaryProbe : public Behaviour {
  public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    std::vector<float> weights;
    RefList<GameObject> targets;
    nlohmann::json data;
    void Visit(FieldVisitor& v) override {
        // Both ends belong to the range: 100 loads and 101 is refused.
        v.Field("count", count, 0, 100);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("weights", weights);
        v.Field("targets", targets);
        v.Field("data", data, CheckData);
    }
    void OnCreate() override { ++g_created; }
};
ENGINE_REGISTER_COMPONENT(BoundaryProbe, "BoundaryProbe");

class PrefabRef : public Component {
  public:
    Ref<GameObject> prefab;
    void Visit(FieldVisitor& v) override { v.Field("prefab", prefab); }
};
// Scene and prefab text must use this registered string, not the class name.
ENGINE_REGISTER_COMPONENT(PrefabRef, "TestPrefabRef");

// Needs no registration here, since Load gets the type as its template argument. The file name
// comes from the string passed to Load.
class Settings : public Asset {
  public:
    int layer = 0;
    float speed = 0.0f;
    std::string name;
    void Visit(FieldVisitor& v) override {
        v.Field("layer", layer, 0, 31);
        v.Field("speed", speed);
        v.Field("name", name);
    }
};

std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}
// One object named A holding one BoundaryProbe with the given fields.
std::string ProbeScene(const std::string& fields) {
    // The fields are pasted in as raw JSON after a comma, so they must not be empty. Callers can
    // pass broken or oversized text on purpose.
    return R"({"objects":[{"name":"A","components":[{"type":"BoundaryProbe",)" + fields + "}]}]}";
}
// Nested(2) gives [[]], which is valid JSON, so only the depth can be the reason for refusing it.
std::string Nested(size_t depth) {
    return Repeat("[", depth) + Repeat("]", depth);
}

class AssetBoundary : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_created = 0;
    }
};
}  // namespace

// Some numbers are picked to look valid after being cut to 32 bits: 4294967296 would become layer
// 0 and 4294967297 a count of 1. They must be refused before any such narrowing. The list row has
// 70000 zeros plus a last one, hence 70001 entries.
TEST_F(AssetBoundary, BadSceneFilesAreRefusedWholeNamingFileObjectAndField) {
    struct Case {
        const char* kind;
        // A function rather than a string, so a text of several megabytes is built only when its
        // row runs and is freed afterwards.
        std::function<std::string()> text;
        std::string line;  // the error line, or its distinctive part
    } cases[] = {
        {"does not parse", [] { return R"({"objects":[ {"name":)"; },
         "Assets: Scenes/Bad.json: does not parse"},
        {"file beyond the size cap",
         [] { return ProbeScene(R"("label":")" + std::string(asset_json::kMaxFileBytes, 'x') + "\""); },
         "Assets: Scenes/Bad.json: larger than the cap of 8388608 bytes"},
        {"deep nesting inside a field", [] { return ProbeScene(R"("data":)" + Nested(200)); },
         "Assets: Scenes/Bad.json: nested deeper than the cap of 128 levels"},
        {"not a scene", [] { return R"({"objects":5})"; },
         "Scene: Scenes/Bad.json: /: expected {\"objects\": [...]}"},
        {"number where a name belongs", [] { return R"({"objects":[{"name":5}]})"; },
         "Scene: Scenes/Bad.json: /GameObject.name: expected a string"},
        {"number where a type belongs",
         [] { return R"({"objects":[{"name":"A","components":[{"type":5}]}]})"; },
         "Scene: Scenes/Bad.json: /A.components[0]: expected an object with a \"type\""},
        {"number where a text belongs", [] { return ProbeScene(R"("label":5)"); },
         "Scene: Scenes/Bad.json: /A:BoundaryProbe.label: expected a string"},
        {"number beyond float range", [] { return ProbeScene(R"("speed":1e39)"); },
         "Scene: Scenes/Bad.json: /A:BoundaryProbe.speed: expected a number within float range"},
        {"vector beyond float range", [] { return R"({"objects":[{"name":"A","position":[0,-1e300,0]}]})"; },
         "Scene: Scenes/Bad.json: /A.position: [1]: expected a number within float range"},
        {"whole number that wraps into a valid layer",
         [] { return R"({"objects":[{"name":"A","layer":4294967296}]})"; },
         "Scene: Scenes/Bad.json: /A.layer: expected a layer number 0 to 31"},
        {"whole number that wraps into int", [] { return ProbeScene(R"("count":4294967297)"); },
         "Scene: Scenes/Bad.json: /A:BoundaryProbe.count: expected a whole number from -2147483648 to "
         "2147483647"},
        {"whole number outside the field's range", [] { return ProbeScene(R"("count":101)"); },
         "Scene: Scenes/Bad.json: /A:BoundaryProbe.count: expected 0 to 100"},
        {"list beyond the entry cap",
         [] { return ProbeScene(R"("weights":[)" + Repeat("0,", 70000) + "0]"); },
         "Scene: Scenes/Bad.json: /A:BoundaryProbe.weights: holds 70001 entries, more than the cap of 65536"},
        {"text beyond the length cap",
         [] { return ProbeScene(R"("label":")" + std::string(70000, 'x') + "\""); },
         "Scene: Scenes/Bad.json: /A:BoundaryProbe.label: is 70000 bytes long, more than the cap of 65536"},
        {"reference list given twice",
         [] {
             // The override key "." means the object itself, so targets is given once by the
             // component and again by the override.
             return R"({"objects":[{"name":"A","components":[{"type":"BoundaryProbe","targets":[".",".","."]}],
                        "overrides":{".":{"BoundaryProbe":{"targets":["."]}}}}]})";
         },
         "Scene: Scenes/Bad.json: /A/.:BoundaryProbe.targets: reference list given twice in one file"},
        {"structured field checked when read", [] { return ProbeScene(R"("data":{"speed":"fast"})"); },
         "Scene: Scenes/Bad.json: /A:BoundaryProbe.data: expected {\"speed\": number}"},
        {"shape count that would exhaust memory",
         [] {
             // The cap has to apply before the mesh is built, since a sphere with a billion
             // segments would use up memory first.
             return R"({"objects":[{"name":"A","components":[{"type":"MeshFilter",
                        "shape":{"shape":"sphere","segments":1e9}}]}]})";
         },
         "Scene: Scenes/Bad.json: /A:MeshFilter.shape: segments: expected 1 to 128 (the cap)"},
        {"material of the wrong type",
         [] {
             return R"({"objects":[{"name":"A","components":[{"type":"MeshRenderer",
                        "materials":[{"color":"#12"}]}]}]})";
         },
         "Scene: Scenes/Bad.json: /A:MeshRenderer.materials: [0].color: expected a colour"},
        {"inline animation controller checked when read",
         [] {
             // The controller is checked while the scene is read, so a bad one stops the load
             // instead of failing later in the component.
             return R"({"objects":[{"name":"A","components":[{"type":"Animator","controller":{"states":5}}]}]})";
         },
         "Scene: Scenes/Bad.json: /A:Animator.controller: controller"},
        {"objects beyond the cap through prefab includes",
         [] {
             // Each include adds 101 objects, the prefab's root and its 100 children, so 701
             // includes would make 70801. The 649th is the one that passes 65536, although the
             // scene file itself is small.
             return R"({"objects":[{"name":"A","children":[)" +
                    Repeat(R"({"prefab":"Prefabs/Hundred"},)", 700) + R"({"prefab":"Prefabs/Hundred"}]}]})";
         },
         "Scene: Scenes/Bad.json: /A/Hundred: builds more than the cap of 65536 objects"},
        {"prefab that includes itself", [] { return R"({"objects":[{"prefab":"Prefabs/Self"}]})"; },
         "Prefab: Prefabs/Self.json: includes or references itself"},
        {"prefab that references itself", [] { return R"({"objects":[{"prefab":"Prefabs/SelfRef"}]})"; },
         "Prefab: Prefabs/SelfRef.json: includes or references itself"},
    };
    // The helper prefabs are the same for all rows, so they are written once, before the first
    // load that needs them.
    WriteAsset("Prefabs/Hundred.json",
               R"({"name":"Hundred","children":[)" + Repeat(R"({"name":"C"},)", 99) + R"({"name":"C"}]})");
    WriteAsset("Prefabs/Self.json", R"({"name":"Self","children":[{"prefab":"Prefabs/Self"}]})");
    // Here the loop runs through a component's reference field instead of a child, and it must be
    // caught just as well. In both cases the error names the prefab file, not the scene.
    WriteAsset("Prefabs/SelfRef.json", R"({"name":"SelfRef","components":[{"type":"TestPrefabRef",
               "prefab":{"prefab":"Prefabs/SelfRef"}}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each row overwrites the same scene file, and the load must read it again each time.
        WriteAsset("Scenes/Bad.json", c.text());
        LogCapture log;
        EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", LoadSceneMode::Additive));
        EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines().front().text);
        EXPECT_TRUE(log.Contains("Scene: 'Bad' was not loaded"));
        // Beyond the expected line, every error logged must name a .json file; the closing summary
        // is the one exception.
        for (const auto& l : log.Lines()) {
            if (l.level != LogLevel::Error) continue;
            EXPECT_TRUE(l.text.find(".json") != std::string::npos || l.text == "Scene: 'Bad' was not loaded")
                << l.text;
        }
        EXPECT_EQ(SceneManager::GetSceneByName("Bad"), nullptr);
    }
    EXPECT_EQ(g_created, 0);  // nothing of a refused file ever ran
    // A refused load leaves no scene behind, not even an empty one.
    EXPECT_EQ(SceneManager::SceneCount(), 0);
}

TEST_F(AssetBoundary, GoodValuesAtTheLimitsLoad) {
    // Each value sits on or just inside its limit: count at its maximum, speed slightly below the
    // largest float, and a label of exactly the permitted length.
    WriteAsset("Scenes/Good.json",
               ProbeScene(R"("count":100,"speed":3.4e38,"weights":[1.5,-2],"data":{"speed":1},"label":")" +
                          std::string(asset_json::kMaxStringBytes, 'x') + R"(","targets":[".",null])") +
                   "");
    // A number written with a decimal point still counts as a layer if its value is whole.
    WriteAsset("Scenes/Layer.json", R"({"objects":[{"name":"L","layer":31.0}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Good", LoadSceneMode::Additive));
    ASSERT_TRUE(SceneManager::LoadSceneNow("Layer", LoadSceneMode::Additive));
    auto* p = SceneManager::GetSceneByName("Good")->Root(0)->GetComponent<BoundaryProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 100);
    EXPECT_FLOAT_EQ(p->speed, 3.4e38f);
    // The null entry keeps its place in the list, so positions match the file.
    EXPECT_EQ(p->targets.items.size(), 2u);
    EXPECT_EQ(p->data["speed"], 1);
    EXPECT_EQ(SceneManager::GetSceneByName("Layer")->Root(0)->Layer(), 31);
}

TEST_F(AssetBoundary, BadConfigurationAssetsAreRefusedNamingFileAndField) {
    // The wrapping layer, 4294967298, would become 2 if cut to 32 bits. Its error gives the int
    // range, while 32 fits an int and is refused by the field's own 0 to 31.
    struct Case {
        const char* kind;
        std::string text;
        std::string line;
    } cases[] = {
        {"does not parse", "{\"layer\":", "Resources: Resources/Settings.json: does not parse"},
        {"not an object", "[1]", "Resources: Resources/Settings.json: expected an object of fields"},
        {"deep nesting", "{\"name\":" + Nested(500) + "}",
         "Resources: Resources/Settings.json: nested deeper than the cap of 128 levels"},
        {"number where a name belongs", R"({"name":7})",
         "Resources: Resources/Settings.json: name: expected a string"},
        {"layer that wraps", R"({"layer":4294967298})",
         "Resources: Resources/Settings.json: layer: expected a whole number from -2147483648 to 2147483647"},
        {"layer out of range", R"({"layer":32})",
         "Resources: Resources/Settings.json: layer: expected 0 to 31"},
        {"number beyond float range", R"({"speed":-1e39})",
         "Resources: Resources/Settings.json: speed: expected a number within float range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        WriteAsset("Resources/Settings.json", c.text);
        // Without this, Load could answer from what it kept for the same name instead of reading
        // the row's text.
        Resources::ClearCache();
        LogCapture log;
        EXPECT_EQ(Resources::Load<Settings>("Settings"), nullptr);
        EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines().front().text);
    }
}
