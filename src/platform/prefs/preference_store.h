#pragma once
// The typed key-value store behind the game's saved progress (int, float, string). The store keeps
// the values and decides when to write; a backend only says how a whole snapshot becomes durable.
// Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

class PreferenceStore {
  public:
    // A change is written once it is this old (seconds of real time), so a burst of changes in one
    // moment costs one write and a crash loses at most that moment.
    static constexpr double SAVE_DELAY = 0.25;

    virtual ~PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key stored with another type reads as the default.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, std::string def = "") const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);  // non-finite values are refused: JSON has none
    void SetString(const std::string& key, std::string value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes now if anything is unsaved; false when the write failed (the data stays unsaved).
    bool Save();
    // Once per frame: writes when the oldest unsaved change is SAVE_DELAY old.
    void Tick(double realNow);
    void OnPause() { Save(); }
    void OnQuit() { Save(); }

    bool IsDirty() const { return dirty_; }
    const PrefMap& Entries() const { return values_; }

  protected:
    PreferenceStore() = default;
    explicit PreferenceStore(PrefMap initial) : values_(std::move(initial)) {}

    // Makes the whole snapshot durable; false on failure.
    virtual bool Write(const PrefMap& values) = 0;

    // For loaders that find data worth rewriting (e.g. recovered from a backup).
    void Replace(PrefMap values, bool dirty);

  private:
    void Put(const std::string& key, PrefValue value);

    PrefMap values_;
    bool dirty_ = false;
    std::optional<double> dirtySince_;  // stamped by the first Tick that sees the change
};

}  // namespace engine
