#pragma once
// Saved records (the profile's, the skin store's) are JSON text under one key. What cannot be read
// as such is kept aside, so progress can still be recovered by hand after the first save
// overwrites it: under `keptKey`, then `keptKey` + ".2", ".3"... when that key already holds
// another copy.
#include <cstddef>
#include <string>

// A record's key as read: its text, or why there is none.
struct SavedText {
    enum class State { Missing, Text, NotText };
    State state = State::Missing;
    std::string text;  // Text: the stored text; NotText: the stored value's JSON, as read
    std::string kind;  // NotText: what the value is ("an object", "an integer"...)
};
SavedText ReadSavedText(const std::string& key);

// Copies `text` under `keptKey` (or the next free numbered key) and says so for the caller's warning
// ("its text is kept under ..."); empty when this text was kept before (nothing to say). A text
// past MAX_KEPT_BYTES is not copied: a real save is a few kilobytes, and the file that holds every
// key is capped.
inline constexpr size_t MAX_KEPT_BYTES = 64 * 1024;
std::string KeepUnreadableSave(const std::string& keptKey, const std::string& text);
