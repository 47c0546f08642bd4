/*
 * Fills configuration assets from JSON and holds the statics behind the typed loader. Text from a
 * file or a caller is parsed first, then ApplyAssetFields lets the asset's Visit pull its fields
 * through an AssetReader, which logs bad fields and remembers that there were some. A false result
 * makes Load record a miss, so a file with one bad field counts as not found until misses are
 * forgotten.
 */
#include "platform/engine/resources.h"

#include "platform/engine/asset_json.h"
#include "platform/engine/assets.h"
#include "platform/engine/json_field_reader.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/runtime.h"
#include "platform/log/log.h"

namespace engine {

namespace {
// The comma expression registers the reset during static initialization and yields true; the
// constant exists only for that side effect.
const bool kReset [[maybe_unused]] = (Runtime::OnReset([] {
                                          Resources::ClearCache();
                                          Resources::LoadCount() = 0;
                                      }),
                                      true);

// Plain fields only: configuration assets hold values, not object references.
class AssetReader : public JsonFieldReader {
  public:
    AssetReader(const nlohmann::json& j, std::string file) : JsonFieldReader(j), file_(std::move(file)) {}
    bool ok = true;
    void Reference(const char* n, RefBase&, const RefType&) override { Take(n); }
    void ReferenceList(const char* n, std::vector<RefBase>&, const RefType&) override { Take(n); }

  protected:
    // Returns instead of throwing, so the visit can go on and log further bad fields; the cleared
    // flag still fails the load.
    void Fail(const char* n, const std::string& err) override {
        Log::Errorf("Resources: {}: {}: {}", file_, n, err);
        ok = false;
    }

  private:
    std::string file_;
};
bool ApplyAssetFields(Asset& asset, const nlohmann::json& j, const std::string& file) {
    if (!j.is_object()) {
        Log::Errorf("Resources: {}: expected an object of fields", file);
        return false;
    }
    AssetReader r(j, file);
    try {
        // Fields go straight into the asset, so after a failure it may be partly filled. Load
        // drops it in that case.
        asset.Visit(r);
    } catch (const nlohmann::json::exception& e) {  // the boundary's last line, as for scenes
        Log::Errorf("Resources: {}: unexpected value: {}", file, e.what());
        return false;
    }
    // Unknown keys only warn and do not change the result.
    for (auto& [k, v] : j.items())
        if (!r.seen.count(k)) Log::Warningf("Resources: {}: {}: unknown field ignored", file, k);
    return r.ok;
}
}  // namespace

int& Resources::LoadCount() {
    static int n = 0;
    return n;
}

// The key holds the type beside the path, so each void pointer is cast back to the type it was
// stored as.
std::map<Resources::Key, std::shared_ptr<void>>& Resources::Cache() {
    static std::map<Key, std::shared_ptr<void>> c;
    return c;
}

std::set<Resources::Key>& Resources::Misses() {
    static std::set<Key> m;
    return m;
}

bool LoadAssetFields(Asset& asset, const std::string& resourcesPath) {
    std::string file = "Resources/" + resourcesPath + ".json";
    nlohmann::json j;
    std::string error;
    if (!asset_json::Read(file, j, error)) {
        // missing: the caller decides what empty means
        if (error != asset_json::kCannotRead) Log::Errorf("Resources: {}: {}", file, error);
        return false;
    }
    return ApplyAssetFields(asset, j, file);
}

bool ReadAssetFields(Asset& asset, const std::string& text, const std::string& file) {
    nlohmann::json j;
    std::string error;
    if (!asset_json::Parse(text, j, error)) {
        Log::Errorf("Resources: {}: {}", file, error);
        return false;
    }
    return ApplyAssetFields(asset, j, file);
}

}  // namespace engine
