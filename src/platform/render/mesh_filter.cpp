#include "platform/render/mesh_filter.h"

#include "platform/engine/game_object.h"
#include "platform/engine/json_values.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/render/mesh_gen.h"

#include <mutex>
#include <unordered_map>

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshFilter, "MeshFilter");

void MeshFilter::OnCreate() {
    if (!sharedMesh && !shape.is_null()) sharedMesh = MeshFromShape(shape, gameObject()->Path());
}

namespace {
template <class Num, class Vec, class Segs>
MeshPtr MakeShapeImpl(const std::string& name, Num&& num, Vec&& vec, Segs&& segs) {
    if (name == "box") return MakeBox(vec("size", glm::vec3(1.0f)));
    if (name == "roundedBox")
        return MakeRoundedBox(vec("size", glm::vec3(1.0f)), num("radius", 0.1f), segs("segments", 3));
    if (name == "cylinder")
        return MakeCylinder(num("radius", 0.5f), num("height", 1.0f), segs("segments", 16));
    if (name == "cone") return MakeCone(num("radius", 0.5f), num("height", 1.0f), segs("segments", 16));
    if (name == "sphere") return MakeSphere(num("radius", 0.5f), segs("segments", 16), segs("rings", 10));
    if (name == "capsule") return MakeCapsule(num("radius", 0.5f), num("height", 2.0f), segs("segments", 16));
    if (name == "quad") return MakeQuad(num("width", 1.0f), num("height", 1.0f));
    return nullptr;
}
}  // namespace

namespace {
MeshPtr BuildShape(const nlohmann::json& s, const std::string& where);
}

MeshPtr MeshFromShape(const nlohmann::json& s, const std::string& where) {
    // Weak entries: a shared mesh lives as long as some object shows it.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::weak_ptr<Mesh>> shared;
    std::string key = s.dump();
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = shared.find(key); it != shared.end())
        if (MeshPtr m = it->second.lock()) return m;
    MeshPtr m = BuildShape(s, where);
    if (!m) return m;
    if (shared.size() >= 64) std::erase_if(shared, [](const auto& e) { return e.second.expired(); });
    shared[key] = m;
    return m;
}

namespace {
MeshPtr BuildShape(const nlohmann::json& s, const std::string& where) {
    if (!s.is_object() || !s.contains("shape") || !s["shape"].is_string()) {
        Log::Errorf("MeshFilter: {}: shape: expected {{\"shape\": name, ...}}", where);
        return nullptr;
    }
    std::string err;
    auto num = [&](const char* k, float def) {
        float f = def;
        if (auto it = s.find(k); it != s.end() && !json_values::Read(*it, f, err))
            Log::Errorf("MeshFilter: {}: shape.{}: {}", where, k, err);
        return f;
    };
    auto vec = [&](const char* k, glm::vec3 def) {
        glm::vec3 v = def;
        if (auto it = s.find(k); it != s.end() && !json_values::Read(*it, v, err))
            Log::Errorf("MeshFilter: {}: shape.{}: {}", where, k, err);
        return v;
    };
    auto segs = [&](const char* k, int def) { return static_cast<int>(num(k, static_cast<float>(def))); };
    std::string name = s["shape"].get<std::string>();
    MeshPtr m = MakeShapeImpl(name, num, vec, segs);
    if (!m) {
        Log::Errorf("MeshFilter: {}: unknown shape '{}'", where, name);
        return nullptr;
    }
    // Blend shapes that scale the base about its centre: enough for a body's girth morph.
    if (auto it = s.find("blendShapes"); it != s.end()) {
        if (!it->is_array()) {
            Log::Errorf("MeshFilter: {}: shape.blendShapes: expected an array", where);
            return m;
        }
        for (const auto& b : *it) {
            BlendShape shape;
            shape.name = b.value("name", std::string("shape"));
            glm::vec3 scale(1.0f);
            if (auto sc = b.find("scale"); sc != b.end() && !json_values::Read(*sc, scale, err))
                Log::Errorf("MeshFilter: {}: shape.blendShapes.scale: {}", where, err);
            for (const auto& v : m->vertices)
                shape.deltaVertices.push_back(v * (scale - glm::vec3(1.0f)));
            m->blendShapes.push_back(std::move(shape));
        }
    }
    return m;
}
}  // namespace

}  // namespace engine
