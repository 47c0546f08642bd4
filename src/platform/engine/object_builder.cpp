/*
 * Builds trees of game objects from scene and prefab JSON and dumps existing objects back to JSON.
 * BuildScene and BuildPrefab run BuildObject inside BuildGuarded; it applies an object's header,
 * components, overrides and children in that order and recurses for the children. Reference fields
 * are only queued in pending_ on the way, and Resolve connects them once the tree stands. Problems
 * are collected in errors_ while building goes on, so one load can report several, and a single
 * error makes the whole result be dropped.
 */
#include "platform/engine/object_builder.h"

// [SECTION] field reader
// [SECTION] field writer
// [SECTION] object building
// [SECTION] references

#include <set>

#include "platform/engine/asset_json.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_field_reader.h"
#include "platform/engine/json_values.h"
#include "platform/engine/math.h"
#include "platform/engine/prefab.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

namespace engine {

using nlohmann::json;

// A reference field waiting for Resolve. Either single is set, or list with index; the list is
// addressed by index so that no pointer to an element is kept. owner is the object from which a
// path is followed, and value is a copy of the JSON, independent of the document it came from.
struct ObjectBuilder::PendingRef {
    GameObject* owner;
    RefBase* single = nullptr;
    std::vector<RefBase>* list = nullptr;
    size_t index = 0;
    const RefType* type;
    json value;
    std::string where;
};

// [SECTION] field reader
// References wait until the whole tree is built; bad values become the builder's errors.
class SceneFieldReader : public JsonFieldReader {
  public:
    SceneFieldReader(ObjectBuilder& b, GameObject* owner, const json& fields, std::string where)
        : JsonFieldReader(fields), b_(b), owner_(owner), where_(std::move(where)) {}

    void Reference(const char* n, RefBase& ref, const RefType& type) override {
        const json* j = Take(n);
        if (!j) return;
        auto p = std::make_shared<ObjectBuilder::PendingRef>();
        p->owner = owner_;
        // The address of the field itself is kept, so the component must stay alive and in place
        // until Resolve has run.
        p->single = &ref;
        p->type = &type;
        p->value = *j;
        p->where = where_ + "." + n;
        b_.pending_.push_back(std::move(p));
    }
    void ReferenceList(const char* n, std::vector<RefBase>& refs, const RefType& type) override {
        const json* j = Take(n);
        if (!j) return;
        if (!j->is_array()) return b_.Error(where_ + "." + n, "expected an array of references");
        if (j->size() > asset_json::kMaxListEntries)
            return b_.Error(where_ + "." + n, asset_json::TooManyEntries(j->size()));
        // A second reading would resize the list while queued entries still hold indices from the
        // first: after 3 references and then 1, index 2 would lie outside it.
        if (!b_.refLists_.insert(&refs).second)
            return b_.Error(where_ + "." + n, "reference list given twice in one file");
        // Sized now with empty handles so that each queued index is valid in Resolve and the order
        // of the file is kept.
        refs.assign(j->size(), RefBase());
        for (size_t i = 0; i < j->size(); ++i) {
            auto p = std::make_shared<ObjectBuilder::PendingRef>();
            p->owner = owner_;
            p->list = &refs;
            p->index = i;
            p->type = &type;
            p->value = (*j)[i];
            p->where = where_ + "." + n + "[" + std::to_string(i) + "]";
            b_.pending_.push_back(std::move(p));
        }
    }

  protected:
    void Fail(const char* n, const std::string& err) override { b_.Error(where_ + "." + n, err); }

  private:
    ObjectBuilder& b_;
    GameObject* owner_;
    std::string where_;
};

// [SECTION] field writer
namespace {
// The visitor interface passes fields by non-const reference, but this visitor only reads them.
// owner is the starting point for the paths written for references.
class JsonFieldWriter : public FieldVisitor {
  public:
    explicit JsonFieldWriter(GameObject* owner) : owner_(owner) {}
    json out = json::object();

    void Field(const char* n, bool& v) override { out[n] = v; }
    void Field(const char* n, int& v) override { out[n] = v; }
    void Field(const char* n, float& v) override { out[n] = v; }
    void Field(const char* n, std::string& v) override { out[n] = v; }
    void Field(const char* n, glm::vec2& v) override { out[n] = json_values::Write(v); }
    void Field(const char* n, glm::vec3& v) override { out[n] = json_values::Write(v); }
    void Field(const char* n, glm::vec4& v) override { out[n] = json_values::Write(v); }
    void Field(const char* n, glm::quat& v) override { out[n] = json_values::Write(v); }
    void Field(const char* n, std::vector<int>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<float>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<std::string>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<glm::vec2>& v) override {
        json a = json::array();
        for (auto& e : v)
            a.push_back(json_values::Write(e));
        out[n] = a;
    }
    void Field(const char* n, std::vector<glm::vec3>& v) override {
        json a = json::array();
        for (auto& e : v)
            a.push_back(json_values::Write(e));
        out[n] = a;
    }
    void Field(const char* n, json& v) override { out[n] = v; }
    void Reference(const char* n, RefBase& ref, const RefType&) override {
        out[n] = RefJson(ref.GetObject());
    }
    void ReferenceList(const char* n, std::vector<RefBase>& refs, const RefType&) override {
        json a = json::array();
        for (auto& r : refs)
            a.push_back(RefJson(r.GetObject()));
        out[n] = a;
    }

  private:
    // A component is written as the path of its object; on loading, the field's own RefType picks
    // the component again. An empty handle becomes null.
    json RefJson(Object* o) const {
        GameObject* g = dynamic_cast<GameObject*>(o);
        if (!g)
            if (auto* c = dynamic_cast<Component*>(o)) g = c->gameObject();
        if (!g) return nullptr;
        // Only the root of a prefab template is written as an asset; an object below that root
        // falls through to a relative path.
        if (g->PrefabAsset() && !g->Parent()) return json{{"prefab", g->PrefabAsset()->AssetPath()}};
        return RelativePath(owner_, g);
    }
    // For Root/A/B pointing to Root/C, the chain is B, A, Root. C is not below B or A, so each
    // adds a "..", and at Root the way down is C, giving "../../C". An object pointing to itself
    // gives ".".
    static std::string RelativePath(GameObject* from, GameObject* to) {
        // up from 'from' to a common ancestor, then down to 'to'
        std::vector<GameObject*> chain;
        for (GameObject* a = from; a; a = a->Parent())
            chain.push_back(a);
        std::string up;
        for (GameObject* a : chain) {
            std::vector<std::string> down;
            GameObject* t = to;
            while (t && t != a) {
                down.push_back(t->Name());
                t = t->Parent();
            }
            if (t == a) {
                std::string path = up.empty() ? "" : up;
                // The names were collected from the target upwards, so they are joined in reverse.
                for (auto it = down.rbegin(); it != down.rend(); ++it)
                    path += (path.empty() ? "" : "/") + *it;
                return path.empty() ? "." : path;
            }
            up += up.empty() ? ".." : "/..";
        }
        return "";
    }
    GameObject* owner_;
};
}  // namespace

json DumpFields(Component& c) {
    JsonFieldWriter w(c.gameObject());
    c.Visit(w);
    return w.out;
}

// Tag, layer and active are left out at their defaults, which a newly built object has anyway; the
// transform is written in full. Children follow recursively in their order.
json DumpObject(const GameObject& g) {
    json j;
    j["name"] = g.Name();
    if (g.Tag() != "Untagged") j["tag"] = g.Tag();
    if (g.Layer() != 0) j["layer"] = g.Layer();
    if (!g.ActiveSelf()) j["active"] = false;
    const Transform* t = g.transform();
    j["position"] = json_values::Write(t->localPosition);
    j["rotation"] = json_values::Write(t->localRotation);
    j["scale"] = json_values::Write(t->localScale);
    json comps = json::array();
    for (const auto& c : g.Components()) {
        json cj = json::object();
        cj["type"] = c->TypeName();
        for (auto& [k, v] : DumpFields(*c).items())
            cj[k] = v;
        comps.push_back(cj);
    }
    if (!comps.empty()) j["components"] = comps;
    if (g.ChildCount() > 0) {
        json ch = json::array();
        for (size_t i = 0; i < g.ChildCount(); ++i)
            ch.push_back(DumpObject(*g.Child(i)));
        j["children"] = ch;
    }
    return j;
}

// [SECTION] object building
namespace {
// Counts the object itself and its whole subtree, so a cloned prefab weighs as many objects as it
// contains.
size_t CountObjects(const GameObject& g) {
    size_t n = 1;
    for (size_t i = 0; i < g.ChildCount(); ++i)
        n += CountObjects(*g.Child(i));
    return n;
}
}  // namespace

// Only records the problem and returns; callers decide whether to skip an entry or carry on, and
// BuildGuarded logs the list at the end.
void ObjectBuilder::Error(const std::string& where, const std::string& what) {
    errors_.push_back(file_ + ": " + where + ": " + what);
}

// The visit must come before the check for unknown keys, because it is what fills r.seen. "type"
// and "enabled" are exempt as the builder handles them itself, not the component's Visit.
void ObjectBuilder::ApplyFields(Component& c, const json& fields, const std::string& where) {
    if (!fields.is_object()) return Error(where, "expected an object of fields");
    SceneFieldReader r(*this, c.gameObject(), fields, where);
    c.Visit(r);
    for (auto& [k, v] : fields.items()) {
        if (k == "type" || k == "enabled") continue;
        if (!r.seen.count(k)) Error(where + "." + k, "unknown field");
    }
    // Only a Behaviour can be switched on or off, so the key is an error on other components,
    // whatever its value.
    if (auto it = fields.find("enabled"); it != fields.end()) {
        auto* b = dynamic_cast<Behaviour*>(&c);
        if (!b || !it->is_boolean())
            Error(where + ".enabled", b ? "expected true or false" : "not a behaviour");
        else
            b->SetEnabled(it->get<bool>());
    }
}

// Keys that are absent leave the object as it is, which lets the same code set up a new object,
// adjust a cloned prefab or apply an override. A bad value is reported and the remaining keys are
// still read.
bool ObjectBuilder::ApplyObjectHeader(GameObject& g, const json& j, const std::string& where,
                                      bool isInclude) {
    static const std::set<std::string> kKeys = {"name",     "tag",      "layer",    "active",
                                                "position", "rotation", "scale",    "components",
                                                "children", "prefab",   "overrides"};
    for (auto& [k, v] : j.items())
        if (!kKeys.count(k)) Error(where, "unknown key '" + k + "'");
    std::string err;
    if (auto it = j.find("name"); it != j.end()) {
        std::string n;
        if (json_values::Read(*it, n, err))
            g.SetName(n);
        else
            Error(where + ".name", err);
    }
    if (auto it = j.find("tag"); it != j.end()) {
        std::string t;
        if (json_values::Read(*it, t, err))
            g.SetTag(t);
        else
            Error(where + ".tag", err);
    }
    if (auto it = j.find("layer"); it != j.end()) {
        int l = 0;
        // Layers run from 0 to 31, so 32 is refused; a wrong type and a wrong range share one
        // message.
        if (json_values::Read(*it, l, err) && l >= 0 && l < 32)
            g.SetLayer(l);
        else
            Error(where + ".layer", "expected a layer number 0 to 31");
    }
    if (auto it = j.find("active"); it != j.end()) {
        bool a = true;
        if (json_values::Read(*it, a, err))
            g.SetActive(a);
        else
            Error(where + ".active", err);
    }
    Transform* t = g.transform();
    // Reads straight into the transform, relying on Read to leave the old value alone when it
    // fails.
    if (auto it = j.find("position"); it != j.end() && !json_values::Read(*it, t->localPosition, err))
        Error(where + ".position", err);
    if (auto it = j.find("rotation"); it != j.end() && !json_values::Read(*it, t->localRotation, err))
        Error(where + ".rotation", err);
    if (auto it = j.find("scale"); it != j.end() && !json_values::Read(*it, t->localScale, err))
        Error(where + ".scale", err);
    (void)isInclude;
    return true;
}

// A faulty entry is reported and skipped while the rest are still built, so their errors show up
// in the same load.
void ObjectBuilder::AddComponents(GameObject& g, const json& list, const std::string& where) {
    if (!list.is_array()) return Error(where + ".components", "expected an array");
    if (list.size() > asset_json::kMaxListEntries)
        return Error(where + ".components", asset_json::TooManyEntries(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        std::string cw = where + ".components[" + std::to_string(i) + "]";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Error(cw, "expected an object with a \"type\"");
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        const ComponentType* ct = TypeRegistry::Find(type);
        if (!ct) {
            Error(cw, "unknown component type '" + type + "'");
            continue;
        }
        std::unique_ptr<Component> c = ct->create();
        // Taken before the move empties c; the component itself stays at the same address.
        Component* raw = c.get();
        g.AddComponentInstance(std::move(c));  // dormant: nothing runs yet
        // Runs after the component was attached, because ApplyFields takes the owner of its
        // references from c.gameObject(). Errors then read like "/Root/Door:Lock.target".
        ApplyFields(*raw, cj, where + ":" + type);
    }
}

void ObjectBuilder::AddChildren(GameObject& g, const json& list, const std::string& where, int depth) {
    if (!list.is_array()) return Error(where + ".children", "expected an array");
    if (list.size() > asset_json::kMaxListEntries)
        return Error(where + ".children", asset_json::TooManyEntries(list.size()));
    for (const auto& cj : list) {
        // Null means that the reason is already in errors_, so the child is just left out.
        auto child = BuildObject(cj, where, depth + 1);
        if (!child) continue;
        // Linked only after the child is complete. While it is being built it has no parent, so a
        // reference starting with ".." could not be followed yet, one reason why references wait
        // for Resolve.
        child->parent_ = &g;
        g.children_.push_back(std::move(child));
    }
}

// An override entry names component types ({"Type": {fields}}) and may also carry the object
// keys below, so a prefab that includes another can move, hide or dress any object inside it
// (children are appended), not only its root.
void ObjectBuilder::ApplyOverride(GameObject& target, const json& entry, const std::string& where,
                                  int depth) {
    static const std::set<std::string> kObjectKeys = {"tag",      "layer",    "active",
                                                      "position", "rotation", "scale"};
    // Object keys are gathered here and applied together after the loop; other keys are handled at
    // once as "children" or as a component type.
    json header = json::object();
    for (auto& [key, value] : entry.items()) {
        if (kObjectKeys.count(key)) {
            header[key] = value;
            continue;
        }
        if (key == "children") {
            AddChildren(target, value, where, depth);
            continue;
        }
        // The loop does not stop at a match, so with several components of the same type the last
        // one gets the fields.
        Component* comp = nullptr;
        for (const auto& c : target.Components())
            if (key == c->TypeName()) comp = c.get();
        if (!comp) {
            Error(where, "no component '" + key + "'");
            continue;
        }
        ApplyFields(*comp, value, where + ":" + key);
    }
    if (!header.empty()) ApplyObjectHeader(target, header, where, true);
}

std::unique_ptr<GameObject> ObjectBuilder::BuildObject(const json& j, const std::string& parentPath,
                                                       int depth) {
    // Roots start at 0 and each level of children adds 1, so depth 64 is still built and 65 is
    // refused, which bounds the recursion.
    if (depth > 64) {
        Error(parentPath, "objects nested too deep (or a prefab includes itself)");
        return nullptr;
    }
    if (!j.is_object()) {
        Error(parentPath, "expected an object");
        return nullptr;
    }
    std::string name = "GameObject";  // a name of the wrong type is reported with the header
    if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
    std::unique_ptr<GameObject> g;
    if (auto it = j.find("prefab"); it != j.end()) {
        if (!it->is_string()) {
            Error(parentPath + "/" + name, "\"prefab\" must be an asset path");
            return nullptr;
        }
        auto prefab = Prefab::Load(it->get<std::string>());
        if (!prefab) {
            Error(parentPath + "/" + name, "cannot load prefab '" + it->get<std::string>() + "'");
            return nullptr;
        }
        // Changes from this entry go to a clone, which this builder then owns like a newly made
        // object.
        g = prefab->CloneDormant();
        // Without a name in the entry the clone keeps its own, and the error paths below use it
        // too.
        if (!j.contains("name")) name = g->Name();
    } else {
        g = std::make_unique<GameObject>(name);
    }
    // Gives "/Root" for a root and "/Root/Child" below it, used only to say where an error is.
    std::string where = parentPath.empty() ? "/" + name : parentPath + "/" + name;
    // Counted before the entry's own children are built; each of those adds itself in its own
    // call.
    objects_ += CountObjects(*g);
    if (objects_ > asset_json::kMaxObjectsPerFile) {
        // once per file: every later object would repeat it
        if (objects_ - CountObjects(*g) <= asset_json::kMaxObjectsPerFile)
            Error(where, "builds more than the cap of " + std::to_string(asset_json::kMaxObjectsPerFile) +
                             " objects");
        return nullptr;
    }
    ApplyObjectHeader(*g, j, where, j.contains("prefab"));
    if (auto it = j.find("components"); it != j.end()) AddComponents(*g, *it, where);
    // Applied after "components" and before "children", so an override can reach a component added
    // just above, but not an object from this entry's own "children" list.
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_object()) {
            Error(where + ".overrides", "expected {\"path\": {\"Type\": {fields}}}");
        } else {
            for (auto& [path, entry] : it->items()) {
                GameObject* target = g->Find(path);
                if (!target) {
                    Error(where + ".overrides", "no object at '" + path + "'");
                    continue;
                }
                if (!entry.is_object()) {
                    Error(where + ".overrides." + path, "expected {\"Type\": {fields}}");
                    continue;
                }
                ApplyOverride(*target, entry, where + "/" + path, depth);
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) AddChildren(*g, *it, where, depth);
    return g;
}

// [SECTION] references
bool ObjectBuilder::Resolve() {
    for (auto& p : pending_) {
        Object* target = nullptr;
        const json& v = p->value;
        // An explicit null clears the reference, so an override can remove one that a prefab had
        // set.
        if (v.is_null()) {
            target = nullptr;
        } else if (v.is_string()) {
            // The path starts at the object that holds the field, not at the scene root, so
            // "../Door" names a sibling.
            GameObject* g = p->owner->Find(v.get<std::string>());
            if (!g) {
                Error(p->where, "dangling reference '" + v.get<std::string>() + "'");
                continue;
            }
            // Yields the object itself or its component of the field's type; null means that the
            // object exists but lacks such a component.
            target = p->type->fromGameObject(g);
            if (!target) {
                Error(p->where, "object '" + v.get<std::string>() + "' has no component of the field's type");
                continue;
            }
        } else if (v.is_object() && v.contains("prefab") && v["prefab"].is_string()) {
            auto prefab = Prefab::Load(v["prefab"].get<std::string>());
            if (!prefab) {
                Error(p->where, "cannot load prefab '" + v["prefab"].get<std::string>() + "'");
                continue;
            }
            // Points at the prefab's own root, not at a clone of it.
            target = p->type->fromGameObject(prefab->Root());
            if (!target) {
                Error(p->where, "prefab has no component of the field's type");
                continue;
            }
        } else {
            Error(p->where, "expected a path, {\"prefab\": path} or null");
            continue;
        }
        if (p->single)
            p->single->SetObject(target);
        else
            (*p->list)[p->index].SetObject(target);
    }
    pending_.clear();
    // Also false for errors recorded earlier during building, not just for those found here.
    return errors_.empty();
}

// Every value is checked where it is read; this catch is the boundary's last line, so a reading
// that was missed still refuses the file instead of ending the game.
bool ObjectBuilder::BuildGuarded(const char* what, const std::function<void()>& build) {
    // Only exceptions of the JSON library are caught; others pass through to the caller.
    try {
        build();
    } catch (const json::exception& e) {
        Error("/", std::string("unexpected value: ") + e.what());
    }
    // An exception can skip Resolve and leave entries that point into components about to be
    // dropped.
    pending_.clear();
    for (const auto& e : errors_)
        Log::Errorf("{}: {}", what, e);
    // errors_ and objects_ are not reset here and carry over into a further build, so use one
    // builder per file.
    return errors_.empty();
}

bool ObjectBuilder::BuildScene(const json& doc, std::vector<std::unique_ptr<GameObject>>& roots) {
    bool ok = BuildGuarded("Scene", [&] {
        // For a document that is not an object, end() stands in for a missing key, so both cases
        // reach the same error.
        auto objects = doc.is_object() ? doc.find("objects") : doc.end();
        if (objects == doc.end() || !objects->is_array()) {
            Error("/", "expected {\"objects\": [...]}");
        } else if (objects->size() > asset_json::kMaxListEntries) {
            Error("/objects", asset_json::TooManyEntries(objects->size()));
        } else {
            for (const auto& oj : *objects)
                if (auto g = BuildObject(oj, "", 0)) roots.push_back(std::move(g));
            // The result can be ignored because BuildGuarded looks at errors_ itself.
            Resolve();
        }
    });
    // Half-built roots are not handed out; this also removes whatever the caller had in the vector
    // before.
    if (!ok) roots.clear();
    return ok;
}

// The document is itself the root object, without the "objects" list that a scene has. The result
// is null if anything failed, even when a tree was built.
std::unique_ptr<GameObject> ObjectBuilder::BuildPrefab(const json& doc) {
    std::unique_ptr<GameObject> g;
    bool ok = BuildGuarded("Prefab", [&] {
        g = BuildObject(doc, "", 0);
        Resolve();
    });
    return ok ? std::move(g) : nullptr;
}

// The reason for a failure goes to the log only; the caller just gets false.
bool ParseJsonFile(const std::string& path, json& out) {
    std::string error;
    if (asset_json::Read(path, out, error)) return true;
    Log::Errorf("Assets: {}: {}", path, error);
    return false;
}

}  // namespace engine
