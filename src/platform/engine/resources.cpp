#include "platform/engine/resources.h"

#include <set>

#include "platform/engine/assets.h"
#include "platform/engine/json_values.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/runtime.h"
#include "platform/log/log.h"

namespace engine {

namespace {
const bool kReset [[maybe_unused]] = (Runtime::OnReset([] {
                                          Resources::ClearCache();
                                          Resources::LoadCount() = 0;
                                      }),
                                      true);

// Plain fields only: configuration assets hold values, not object references.
class AssetReader : public FieldVisitor {
  public:
    AssetReader(const nlohmann::json& j, std::string file) : j_(j), file_(std::move(file)) {}
    std::set<std::string> seen;
    bool ok = true;
    void Field(const char* n, bool& v) override { Simple(n, v); }
    void Field(const char* n, int& v) override { Simple(n, v); }
    void Field(const char* n, float& v) override { Simple(n, v); }
    void Field(const char* n, std::string& v) override { Simple(n, v); }
    void Field(const char* n, glm::vec2& v) override { Simple(n, v); }
    void Field(const char* n, glm::vec3& v) override { Simple(n, v); }
    void Field(const char* n, glm::vec4& v) override { Simple(n, v); }
    void Field(const char* n, glm::quat& v) override { Simple(n, v); }
    void Field(const char* n, std::vector<int>& v) override { List(n, v); }
    void Field(const char* n, std::vector<float>& v) override { List(n, v); }
    void Field(const char* n, std::vector<std::string>& v) override { List(n, v); }
    void Field(const char* n, std::vector<glm::vec2>& v) override { List(n, v); }
    void Field(const char* n, std::vector<glm::vec3>& v) override { List(n, v); }
    void Field(const char* n, nlohmann::json& v) override {
        seen.insert(n);
        if (auto it = j_.find(n); it != j_.end()) v = *it;
    }
    void Reference(const char* n, RefBase&, const RefType&) override { seen.insert(n); }
    void ReferenceList(const char* n, std::vector<RefBase>&, const RefType&) override { seen.insert(n); }

  private:
    template <class T>
    void Simple(const char* n, T& v) {
        seen.insert(n);
        auto it = j_.find(n);
        std::string err;
        if (it != j_.end() && !json_values::Read(*it, v, err)) Fail(n, err);
    }
    template <class T>
    void List(const char* n, std::vector<T>& v) {
        seen.insert(n);
        auto it = j_.find(n);
        std::string err;
        if (it != j_.end() && !json_values::ReadList(*it, v, err)) Fail(n, err);
    }
    void Fail(const char* n, const std::string& err) {
        Log::Errorf("Resources: {}: {}: {}", file_, n, err);
        ok = false;
    }
    const nlohmann::json& j_;
    std::string file_;
};
}  // namespace

int& Resources::LoadCount() {
    static int n = 0;
    return n;
}

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Resources::Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> c;
    return c;
}

bool LoadAssetFields(Asset& asset, const std::string& resourcesPath) {
    std::string file = "Resources/" + resourcesPath + ".json";
    std::string text;
    if (!Assets::ReadText(file, text)) return false;  // missing: the caller decides what empty means
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Errorf("Resources: {}: does not parse: {}", file, e.what());
        return false;
    }
    if (!j.is_object()) {
        Log::Errorf("Resources: {}: expected an object of fields", file);
        return false;
    }
    AssetReader r(j, file);
    asset.Visit(r);
    for (auto& [k, v] : j.items())
        if (!r.seen.count(k)) Log::Warningf("Resources: {}: {}: unknown field ignored", file, k);
    return r.ok;
}

}  // namespace engine
