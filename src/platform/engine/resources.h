#pragma once
// Typed loading by path from the assets' Resources folder, cached; a missing resource is empty, and
// that is cached too (a caller asking every frame reads no file). Misses are forgotten when the
// assets folder changes or a file is written into it (ForgetMisses), hits when the runtime resets.
//   auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/punch");   // Resources/Sounds/punch.wav
//   auto cfg  = engine::Resources::Load<GameConst>("GameConst");              // Resources/GameConst.json
// A type is loadable when it has `static std::shared_ptr<T> LoadResource(const std::string& path)`
// (path relative to the Resources folder, no extension), or derives from engine::Asset.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>

#include "platform/engine/field_visitor.h"

namespace engine {

// A configuration record stored as JSON, its fields listed by Visit.
class Asset {
  public:
    virtual ~Asset() = default;
    virtual void Visit(FieldVisitor&) {}
};

bool LoadAssetFields(Asset& asset, const std::string& resourcesPath);
// The same from a file's text ('file' names it in the error lines).
bool ReadAssetFields(Asset& asset, const std::string& text, const std::string& file);

class Resources {
  public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        auto key = std::make_pair(std::type_index(typeid(T)), path);
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
        if (Misses().contains(key)) return nullptr;
        ++LoadCount();
        std::shared_ptr<T> loaded;
        if constexpr (requires { T::LoadResource(path); }) {
            loaded = T::LoadResource(path);
        } else {
            static_assert(std::is_base_of_v<Asset, T>, "not a loadable resource type");
            auto a = std::make_shared<T>();
            if (LoadAssetFields(*a, path)) loaded = a;
        }
        if (loaded)
            cache[key] = loaded;
        else
            Misses().insert(key);
        return loaded;
    }
    static void ClearCache() {
        Cache().clear();
        ForgetMisses();
    }
    // A resource asked for and not found is looked for again at its next load.
    static void ForgetMisses() { Misses().clear(); }
    // Loads that reached the files (tests check that caching works).
    static int& LoadCount();

  private:
    using Key = std::pair<std::type_index, std::string>;
    static std::map<Key, std::shared_ptr<void>>& Cache();
    static std::set<Key>& Misses();
};

}  // namespace engine
