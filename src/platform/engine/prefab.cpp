/*
 * Loads object trees from JSON once, keeps them in a cache by path, and makes independent copies
 * of them or of live objects. Load checks the cache, guards against cyclic and overly deep
 * nesting, then has ObjectBuilder build the tree that becomes the prefab's root. Copying takes two
 * passes: CloneStructure creates the objects and components and records which copy stands for
 * which original, then Capture and Apply move the field values across using that record. The
 * Instantiate overloads place the finished copy under a parent or in the active scene, which takes
 * ownership.
 */
#include "platform/engine/prefab.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

namespace engine {

// [SECTION] cache
namespace {
// Keyed by asset path without the .json suffix. As a function-local static it is constructed on
// first use, so it is ready even if called during another file's static initialization.
std::map<std::string, std::shared_ptr<Prefab>>& Cache() {
    static std::map<std::string, std::shared_ptr<Prefab>> c;
    return c;
}
// The comma expression gives the registration call a value, so it can run as the initializer of a
// namespace-scope constant.
const bool kResetRegistered [[maybe_unused]] = (Runtime::OnReset([] { Prefab::ClearCache(); }), true);
}  // namespace

// Defined here because destroying root_ needs the complete GameObject type, which the header only
// forward-declares.
Prefab::~Prefab() = default;

// Drops only the cache's share of each prefab. One that nobody else holds is destroyed with its
// tree, so pointers taken from Root() last only as long as some shared_ptr to the prefab does.
void Prefab::ClearCache() {
    Cache().clear();
}

void Prefab::Forget(const std::string& assetPath) {
    Cache().erase(assetPath);
}

// Failures are not cached, so a later call for the same path reads the file again.
std::shared_ptr<Prefab> Prefab::Load(const std::string& assetPath) {
    if (auto it = Cache().find(assetPath); it != Cache().end()) return it->second;
    // A prefab is cached only once built, so one that includes or references itself (directly
    // or through others) would load forever: the files being loaded are kept here.
    static std::vector<std::string> loading;
    // If A includes B and B includes A, loading holds A and B when A is requested again, and that
    // inner request fails here.
    if (std::find(loading.begin(), loading.end(), assetPath) != loading.end()) {
        Log::Errorf("Prefab: {}.json: includes or references itself", assetPath);
        return nullptr;
    }
    // Counts only the current nesting chain: with 16 files in progress a 17th is refused, while
    // siblings loaded one after another do not add up.
    if (loading.size() >= kMaxIncludeDepth) {
        Log::Errorf("Prefab: {}.json: prefabs include each other deeper than the cap of {}", assetPath,
                    kMaxIncludeDepth);
        return nullptr;
    }
    nlohmann::json doc;
    std::string file = assetPath + ".json";
    if (!ParseJsonFile(file, doc)) return nullptr;
    // Pushed only after parsing succeeds, so the early returns above have nothing to undo; popped
    // before root is checked, so a failed build also leaves the chain balanced.
    loading.push_back(assetPath);
    ObjectBuilder b(file);
    auto root = b.BuildPrefab(doc);
    loading.pop_back();
    if (!root) return nullptr;
    auto p = std::make_shared<Prefab>();
    p->root_ = std::move(root);
    // A plain back pointer: the prefab owns the root, and a shared_ptr here would form a cycle
    // that keeps both alive. CloneStructure does not copy it.
    p->root_->prefab_ = p.get();
    p->path_ = assetPath;
    Cache()[assetPath] = p;
    return p;
}

std::shared_ptr<Prefab> Prefab::LoadResource(const std::string& resourcesPath) {
    return Load("Resources/" + resourcesPath);
}

std::unique_ptr<GameObject> Prefab::CloneDormant() const {
    return CloneTree(*root_);
}

// [SECTION] cloning
namespace {
using FieldValue =
    std::variant<bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4, glm::quat, std::vector<int>,
                 std::vector<float>, std::vector<std::string>, std::vector<glm::vec2>, std::vector<glm::vec3>,
                 nlohmann::json, Object*, std::vector<Object*>>;

// Records a component's fields by position, ignoring names, so Apply must visit a component of the
// same type that reports its fields in the same order. References are stored as plain object
// pointers, still aimed at the originals.
class Capture : public FieldVisitor {
  public:
    std::vector<FieldValue> values;
    void Field(const char*, bool& v) override { values.emplace_back(v); }
    void Field(const char*, int& v) override { values.emplace_back(v); }
    void Field(const char*, float& v) override { values.emplace_back(v); }
    void Field(const char*, std::string& v) override { values.emplace_back(v); }
    void Field(const char*, glm::vec2& v) override { values.emplace_back(v); }
    void Field(const char*, glm::vec3& v) override { values.emplace_back(v); }
    void Field(const char*, glm::vec4& v) override { values.emplace_back(v); }
    void Field(const char*, glm::quat& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<int>& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<float>& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<std::string>& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<glm::vec2>& v) override { values.emplace_back(v); }
    void Field(const char*, std::vector<glm::vec3>& v) override { values.emplace_back(v); }
    void Field(const char*, nlohmann::json& v) override { values.emplace_back(v); }
    void Reference(const char*, RefBase& r, const RefType&) override { values.emplace_back(r.GetObject()); }
    void ReferenceList(const char*, std::vector<RefBase>& refs, const RefType&) override {
        std::vector<Object*> v;
        v.reserve(refs.size());
        for (auto& r : refs)
            v.push_back(r.GetObject());
        values.emplace_back(std::move(v));
    }
};

// Writes captured values into the copy. Values are moved out, so one Capture serves one Apply.
class Apply : public FieldVisitor {
  public:
    Apply(std::vector<FieldValue>& v, const std::unordered_map<Object*, Object*>& remap)
        : values_(v), remap_(remap) {}
    void Field(const char*, bool& v) override { Take(v); }
    void Field(const char*, int& v) override { Take(v); }
    void Field(const char*, float& v) override { Take(v); }
    void Field(const char*, std::string& v) override { Take(v); }
    void Field(const char*, glm::vec2& v) override { Take(v); }
    void Field(const char*, glm::vec3& v) override { Take(v); }
    void Field(const char*, glm::vec4& v) override { Take(v); }
    void Field(const char*, glm::quat& v) override { Take(v); }
    void Field(const char*, std::vector<int>& v) override { Take(v); }
    void Field(const char*, std::vector<float>& v) override { Take(v); }
    void Field(const char*, std::vector<std::string>& v) override { Take(v); }
    void Field(const char*, std::vector<glm::vec2>& v) override { Take(v); }
    void Field(const char*, std::vector<glm::vec3>& v) override { Take(v); }
    void Field(const char*, nlohmann::json& v) override { Take(v); }
    // With no matching value o stays null, so the reference is cleared rather than left as it was.
    void Reference(const char*, RefBase& r, const RefType&) override {
        Object* o = nullptr;
        Take(o);
        r.SetObject(Map(o));
    }
    void ReferenceList(const char*, std::vector<RefBase>& refs, const RefType&) override {
        std::vector<Object*> v;
        Take(v);
        // Resized first, discarding whatever entries the new component's list had, so the copy has
        // exactly the captured length, null entries included.
        refs.assign(v.size(), RefBase());
        for (size_t i = 0; i < v.size(); ++i)
            refs[i].SetObject(Map(v[i]));
    }

  private:
    // A missing value or one of another type leaves out unchanged, yet the position still
    // advances. With captured int 3 and float 1.5, a mismatch on the first slot does not stop the
    // second field from getting 1.5.
    template <class T>
    void Take(T& out) {
        if (next_ < values_.size())
            if (T* p = std::get_if<T>(&values_[next_])) out = std::move(*p);
        ++next_;
    }
    // Anything not in the map comes back unchanged: null, objects outside the cloned tree, and
    // components that were skipped for lack of a registered type.
    Object* Map(Object* o) const {
        auto it = remap_.find(o);
        return it == remap_.end() ? o : it->second;
    }
    std::vector<FieldValue>& values_;
    const std::unordered_map<Object*, Object*>& remap_;
    size_t next_ = 0;
};

struct Pair {
    Component* src;
    Component* dst;
};

// Builds the copy depth first, keeping child order. Fields are left for later because a component
// may refer to an object further down the tree that has no copy yet.
std::unique_ptr<GameObject> CloneStructure(const GameObject& src, std::unordered_map<Object*, Object*>& remap,
                                           std::vector<Pair>& pairs) {
    auto g = std::make_unique<GameObject>(src.Name());
    // The const_cast only makes the pointer usable as a lookup key; the original is not modified
    // through it.
    remap[const_cast<GameObject*>(&src)] = g.get();
    g->SetTag(src.Tag());
    g->SetLayer(src.Layer());
    g->SetActive(src.ActiveSelf());
    Transform* t = g->transform();
    t->localPosition = src.transform()->localPosition;
    t->localRotation = src.transform()->localRotation;
    t->localScale = src.transform()->localScale;
    for (const auto& c : src.Components()) {
        // typeid on a reference to a polymorphic object yields its runtime type, so the registry
        // finds the concrete component type rather than Component.
        const Component& comp = *c;
        const ComponentType* ct = TypeRegistry::Find(typeid(comp));
        if (!ct) {
            Log::Errorf("Instantiate: component of '{}' has no registered type; not copied", src.Name());
            continue;
        }
        std::unique_ptr<Component> copy = ct->create();
        Component* raw = copy.get();
        // The source is tested with dynamic_cast; the copy was created from the same registered
        // type, so static_cast is enough for it.
        if (auto* sb = dynamic_cast<Behaviour*>(c.get()))
            static_cast<Behaviour*>(raw)->SetEnabled(sb->Enabled());
        g->AddComponentInstance(std::move(copy));
        remap[c.get()] = raw;
        pairs.push_back({c.get(), raw});
    }
    for (size_t i = 0; i < src.ChildCount(); ++i) {
        g->AddChild(CloneStructure(*src.Child(i), remap, pairs));
    }
    return g;
}
}  // namespace

std::unique_ptr<GameObject> CloneTree(const GameObject& original) {
    std::unordered_map<Object*, Object*> remap;
    std::vector<Pair> pairs;
    auto root = CloneStructure(original, remap, pairs);
    // Runs once remap covers the whole tree, so a root component pointing at a grandchild ends up
    // pointing at the grandchild's copy.
    for (const Pair& p : pairs) {
        Capture cap;
        p.src->Visit(cap);
        Apply app(cap.values, remap);
        p.dst->Visit(app);
    }
    return root;
}

// [SECTION] instantiate
namespace {
// Ownership passes to the parent or the scene, and the returned pointer is only a view. Without a
// parent there must be an active scene.
GameObject* Place(std::unique_ptr<GameObject> clone, GameObject* parent) {
    GameObject* raw = clone.get();
    if (parent)
        parent->AddChild(std::move(clone));
    else
        SceneManager::ActiveScene()->AddRoot(std::move(clone));
    return raw;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to clone is empty");
        return nullptr;
    }
    return Place(CloneTree(*original), parent);
}

// Position and rotation are in world space and replace the original root's own; its local scale is
// kept.
GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to clone is empty");
        return nullptr;
    }
    auto clone = CloneTree(*original);
    // placed before activation, so creation handlers see the final placement
    Transform* t = clone->transform();
    if (parent) {
        t->localPosition = parent->transform()->InverseTransformPoint(position);
        // Multiplying the parent's rotation by this local one gives back the requested rotation:
        // if both are 90 degrees about Y, the local rotation is identity.
        t->localRotation = glm::inverse(parent->transform()->Rotation()) * rotation;
    } else {
        t->localPosition = position;
        t->localRotation = rotation;
    }
    return Place(std::move(clone), parent);
}

// Keeps the placement stored in the prefab's root; a prefab without a root takes the
// empty-original path and returns null.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    return Instantiate(prefab.Root(), parent);
}

}  // namespace engine
