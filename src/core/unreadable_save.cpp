/*
 * Tells a missing record from one that is not text, and copies a text the caller gives up on to a
 * free key of the same store.
 */
#include "core/unreadable_save.h"

#include <fmt/format.h>

#include "platform/prefs/preferences.h"

SavedText ReadSavedText(const std::string& key) {
    auto& store = engine::Preferences::Get();
    if (!store.HasKey(key)) return {};
    if (std::optional<engine::NotText> other = store.GetNotText(key))
        return {SavedText::State::NotText, std::move(other->json), std::move(other->kind)};
    return {SavedText::State::Text, store.GetString(key), {}};
}

std::string KeepUnreadableSave(const std::string& keptKey, const std::string& text) {
    if (text.size() > MAX_KEPT_BYTES)
        return fmt::format("its {} bytes are too large to keep aside", text.size());
    auto& store = engine::Preferences::Get();
    std::string key = keptKey;
    // With keptKey and keptKey.2 holding other texts, the loop ends on keptKey.3; an equal text on
    // the way ends it with nothing written.
    for (int n = 2; store.HasKey(key); ++n) {
        if (store.GetString(key) == text) return {};  // kept at an earlier load
        key = keptKey + "." + std::to_string(n);
    }
    store.SetString(key, text);
    return fmt::format("its text is kept under \"{}\"", key);
}
