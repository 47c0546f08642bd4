#pragma once
// The typed key-value store behind the game's saved progress (int, float, string). The store keeps
// the values and decides when to write; a backend only says how a whole snapshot becomes durable.
// The store is used from the main thread only; backends write on the store's worker thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/log/log.h"

namespace engine {

class SaveWorker;

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// A stored value that is not a string, for a reader that expects text: what it is ("an integer",
// "an object"...) and its JSON text, as it was read.
struct NotText {
    std::string kind;
    std::string json;
};
// Values a loader found and the store cannot hold (objects, arrays, booleans, null, numbers out of
// range), by key: their JSON text as read.
using UnheldMap = std::map<std::string, std::string, std::less<>>;

class PreferenceStore {
  public:
    // A change is written once it is this old (seconds of real time), so a burst of changes in one
    // moment costs one write and a crash loses at most that moment.
    static constexpr double SAVE_DELAY = 0.25;
    // After n failed writes in a row the next waits SAVE_DELAY x 2^n, at most this long.
    static constexpr double MAX_RETRY_DELAY = 16.0;

    virtual ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key stored with another type reads as the default.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, std::string def = "") const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);  // non-finite values are refused: JSON has none
    void SetString(const std::string& key, std::string value);

    // Also true for a value the store could not hold (it reads as the default).
    bool HasKey(const std::string& key) const;
    // What `key` holds when it is there but is not a string (an int, a float, or a value the store
    // could not hold); empty for a string or a missing key. Setting or deleting the key forgets it;
    // a value the store could not hold is not written back.
    std::optional<NotText> GetNotText(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes everything unsaved now and waits until it is durable (or the write failed: false,
    // and the data stays unsaved). Never waits out a retry delay.
    bool Save();
    // Once per frame, never waits: hands the unsaved values to the worker once the oldest change
    // is SAVE_DELAY old (or a failed write's retry delay has passed) and no write is in flight.
    void Tick(double realNow);
    // Both wait until the last change is on disk.
    void OnPause() { Save(); }
    void OnQuit() { Save(); }
    // Waits for the write in flight, if any, and takes its result (tests, shutdown).
    void WaitForWrite();

    // True until every change is known to be durable (a write in flight counts as unsaved).
    bool IsDirty() const { return dirty_ || writing_; }
    const PrefMap& Entries() const { return values_; }
    int FailedWritesInARow() const { return failures_; }

  protected:
    PreferenceStore();
    explicit PreferenceStore(PrefMap initial);

    // Makes the whole snapshot durable; false on failure. Runs on the worker thread, so it logs
    // by appending to `log` (written out on the main thread when the result is collected) and
    // touches nothing the main thread uses. A backend's destructor calls WaitForWrite() (or Save())
    // first, since its Write may still be running.
    virtual bool Write(const PrefMap& values, std::vector<LogLine>& log) = 0;

    // For loaders that find data worth rewriting (e.g. recovered from a backup).
    void Replace(PrefMap values, bool dirty, UnheldMap unheld = {});

  private:
    void Put(const std::string& key, PrefValue value);
    void StartWrite();
    void Finish(bool ok);
    double RetryDelay() const;

    PrefMap values_;
    UnheldMap unheld_;
    bool dirty_ = false;                // changes not yet handed to a write
    bool writing_ = false;              // a write is in flight (its result not collected)
    int failures_ = 0;                  // failed writes in a row
    std::optional<double> dirtySince_;  // stamped by the first Tick that sees the change (or failure)

    // Owned by the write in flight: the main thread touches them only between writes.
    PrefMap snapshot_;
    std::vector<LogLine> writeLog_;
    std::unique_ptr<SaveWorker> worker_;  // made by the first write
};

}  // namespace engine
