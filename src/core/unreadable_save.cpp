#include "core/unreadable_save.h"

#include "platform/prefs/preferences.h"

std::string KeepUnreadableSave(const std::string& keptKey, const std::string& text) {
    auto& store = engine::Preferences::Get();
    std::string key = keptKey;
    for (int n = 2; store.HasKey(key); ++n) {
        if (store.GetString(key) == text) return {};  // kept at an earlier load
        key = keptKey + "." + std::to_string(n);
    }
    store.SetString(key, text);
    return key;
}
