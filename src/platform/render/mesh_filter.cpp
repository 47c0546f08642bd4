/*
 * Turns a JSON shape description into a mesh for an object to show. The description is vetted as a
 * scene field by CheckShape; OnCreate then asks MeshFromShape for the mesh, which looks in a cache
 * shared by the whole process before BuildShape runs a generator, shifts the vertices and adds
 * blend shapes. MeshFromShape does not call CheckShape itself, so the build step tests types
 * again, logging what it cannot read.
 */
#include "platform/render/mesh_filter.h"

#include "platform/engine/game_object.h"
#include "platform/engine/json_values.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/render/mesh_gen.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshFilter, "MeshFilter");

void MeshFilter::OnCreate() {
    // A mesh already set by code wins over the description, and a null description leaves the
    // filter without a mesh and without an error line.
    if (!sharedMesh && !shape.is_null()) sharedMesh = MeshFromShape(shape, gameObject()->Path());
}

// Stops at the first problem and leaves its text in `error`, prefixed with the key: "segments":
// 200 gives "segments: expected 1 to 128 (the cap)". Null passes because the mesh may come from
// code. Keys not looked up here are ignored.
bool MeshFilter::CheckShape(const nlohmann::json& s, std::string& error) {
    // Keep in step with the names in MakeShapeImpl: a name listed only here passes the check and
    // then fails to build, and one known only there is refused.
    static const char* const kShapes[] = {"box",    "roundedBox", "cylinder", "cone",
                                          "sphere", "capsule",    "quad"};
    if (s.is_null()) return true;
    auto name = s.is_object() ? s.find("shape") : s.end();
    if (name == s.end() || !name->is_string()) return error = "expected {\"shape\": name, ...}", false;
    if (std::find(std::begin(kShapes), std::end(kShapes), name->get<std::string>()) == std::end(kShapes))
        return error = "unknown shape '" + name->get<std::string>() + "'", false;
    // The type of `value` selects what Read must find, and its content is just scratch space. An
    // absent key passes, since the build step has a default for it.
    auto field = [&](const char* key, auto value, auto check) {
        auto it = s.find(key);
        if (it == s.end() || (json_values::Read(*it, value, error) && check(value))) return true;
        error = std::string(key) + ": " + error;
        return false;
    };
    auto any = [](const auto&) { return true; };
    auto count = [&](int n) {
        if (n >= 1 && n <= kMaxSegments) return true;
        error = "expected 1 to " + std::to_string(kMaxSegments) + " (the cap)";
        return false;
    };
    for (const char* k : {"radius", "height", "width"})
        if (!field(k, 0.0f, any)) return false;
    if (!field("size", glm::vec3(0.0f), any) || !field("offset", glm::vec3(0.0f), any) ||
        !field("segments", 0, count) || !field("rings", 0, count))
        return false;
    auto shapes = s.find("blendShapes");
    if (shapes == s.end()) return true;
    if (!shapes->is_array()) return error = "blendShapes: expected an array", false;
    // Each blend shape stores one delta per vertex, so this cap and the segment cap together bound
    // the memory a description can ask for.
    if (shapes->size() > kMaxBlendShapes)
        return error = "blendShapes: more than the cap of " + std::to_string(kMaxBlendShapes), false;
    for (size_t i = 0; i < shapes->size(); ++i) {
        const auto& b = (*shapes)[i];
        std::string n;
        glm::vec3 scale;
        // Both keys are optional. For a non-object the iterators are never compared or read,
        // because the test below stops at its first condition.
        auto bn = b.is_object() ? b.find("name") : b.end();
        auto bs = b.is_object() ? b.find("scale") : b.end();
        if (!b.is_object() || (bn != b.end() && !json_values::Read(*bn, n, error)) ||
            (bs != b.end() && !json_values::Read(*bs, scale, error))) {
            if (!b.is_object()) error = "expected an object";
            error = "blendShapes[" + std::to_string(i) + "]: " + error;
            return false;
        }
    }
    return true;
}

namespace {
// The readers come in as callables, so each branch looks up just the keys its shape uses, with
// defaults of its own. An unknown name gives nullptr, which the caller reports.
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
    // The text is the key. Objects dump with sorted member names, so their order in the file does
    // not matter, but 1 and 1.0 differ, as do a left-out size and the same size written out.
    std::string key = s.dump();
    // Held during the build too, so two threads asking for one description cannot both build it.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = shared.find(key); it != shared.end())
        if (MeshPtr m = it->second.lock()) return m;
    MeshPtr m = BuildShape(s, where);
    // Failures are not cached; asking again builds and logs again.
    if (!m) return m;
    // Expired entries are swept only once 64 have gathered. Live ones stay, so the map may grow
    // past 64.
    if (shared.size() >= 64) std::erase_if(shared, [](const auto& e) { return e.second.expired(); });
    shared[key] = m;
    return m;
}

namespace {
// Returns nullptr only for a missing or unknown shape name; an unreadable size or blend shape
// setting is logged and the build goes on.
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
    auto segs = [&](const char* k, int def) {
        int n = def;
        if (auto it = s.find(k); it != s.end() && !json_values::Read(*it, n, err))
            Log::Errorf("MeshFilter: {}: shape.{}: {}", where, k, err);
        // Here 0 becomes 1 and 500 becomes 128; a generator may then raise the count to its own
        // minimum, such as 3 for a cylinder.
        return std::clamp(n, 1, MeshFilter::kMaxSegments);
    };
    std::string name = s["shape"].get<std::string>();
    MeshPtr m = MakeShapeImpl(name, num, vec, segs);
    if (!m) {
        Log::Errorf("MeshFilter: {}: unknown shape '{}'", where, name);
        return nullptr;
    }
    // Moved off the object's origin before the blend shapes are made, so a morph that scales about
    // the origin also carries the piece outward: a backpack stays on the back of a widening body.
    if (auto it = s.find("offset"); it != s.end()) {
        glm::vec3 offset = vec("offset", glm::vec3(0.0f));
        for (auto& v : m->vertices)
            v += offset;
        // The generator computed bounds before the move. A unit box with offset (0, 0, 2) now gets
        // centre z 2 and keeps its extents of 0.5.
        m->RecalculateBounds();
    }
    // Blend shapes that scale the base about its centre: enough for a body's girth morph.
    if (auto it = s.find("blendShapes"); it != s.end()) {
        if (!it->is_array()) {
            Log::Errorf("MeshFilter: {}: shape.blendShapes: expected an array", where);
            return m;
        }
        for (const auto& b : *it) {
            BlendShape shape;
            shape.name = "shape";
            if (auto n = b.find("name"); n != b.end() && n->is_string()) shape.name = n->get<std::string>();
            glm::vec3 scale(1.0f);
            if (auto sc = b.find("scale"); sc != b.end() && !json_values::Read(*sc, scale, err))
                Log::Errorf("MeshFilter: {}: shape.blendShapes.scale: {}", where, err);
            // Deltas are differences from the base: x 0.5 with scale 1.2 stores 0.1, so adding the
            // whole delta gives 0.6. One is pushed per vertex, as BlendShape requires, and
            // deltaNormals stays empty.
            for (const auto& v : m->vertices)
                shape.deltaVertices.push_back(v * (scale - glm::vec3(1.0f)));
            m->blendShapes.push_back(std::move(shape));
        }
    }
    return m;
}
}  // namespace

}  // namespace engine
