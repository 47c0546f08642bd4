/*
 * Holds the values in memory and passes snapshots of them to a worker. Setters mark the store
 * dirty; Tick or Save then copies the values and starts the write, and Finish takes its result
 * back on the calling thread. The snapshot and the write's log belong to the worker between
 * StartWrite and Finish, so only one write runs at a time. A failed write makes the store dirty
 * again and lengthens the wait before the next Tick starts one.
 */
#include "platform/prefs/preference_store.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/log/log.h"
#include "platform/prefs/save_worker.h"

namespace engine {
namespace {
template <class T>
const T* Find(const PrefMap& values, const std::string& key) {
    // Null for a missing key and for another type alike, so the getters return their default in
    // both cases.
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Bitwise for floats, so -0.0 replaces 0.0.
bool Same(const PrefValue& a, const PrefValue& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb) return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(*fb);
    // Variants of different types compare unequal, so replacing int 1 with float 1.0 counts as a
    // change.
    return a == b;
}
}  // namespace

int PreferenceStore::GetInt(const std::string& key, int def) const {
    const int* v = Find<int>(values_, key);
    return v ? *v : def;
}
float PreferenceStore::GetFloat(const std::string& key, float def) const {
    const float* v = Find<float>(values_, key);
    return v ? *v : def;
}
std::string PreferenceStore::GetString(const std::string& key, std::string def) const {
    const std::string* v = Find<std::string>(values_, key);
    return v ? *v : def;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Put(key, value);
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Log::Warningf("Prefs: SetFloat({}): non-finite value {} refused", key, value);
        return;
    }
    Put(key, value);
}
void PreferenceStore::SetString(const std::string& key, std::string value) {
    Put(key, std::move(value));
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return values_.contains(key) || unheld_.contains(key);
}

std::optional<NotText> PreferenceStore::GetNotText(const std::string& key) const {
    if (auto it = unheld_.find(key); it != unheld_.end()) {
        // The first character of JSON text settles its kind: "[1,2]" gives "an array", while a
        // digit or minus sign falls through to the number case.
        const char c = it->second.empty() ? ' ' : it->second[0];
        const char* kind = c == '{'               ? "an object"
                           : c == '['             ? "an array"
                           : c == 't' || c == 'f' ? "a boolean"
                           : c == 'n'             ? "null"
                                                  : "a number out of range";
        return NotText{kind, it->second};
    }
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const int* i = std::get_if<int>(&it->second)) return NotText{"an integer", std::to_string(*i)};
    if (const float* f = std::get_if<float>(&it->second)) return NotText{"a number", fmt::format("{}", *f)};
    return std::nullopt;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    unheld_.erase(key);
    if (values_.erase(key)) dirty_ = true;
}
void PreferenceStore::DeleteAll() {
    unheld_.clear();
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

void PreferenceStore::Put(const std::string& key, PrefValue value) {
    // A key sits in only one of the two maps, so a newly set value displaces the unheld one.
    unheld_.erase(key);
    // Leaves an existing entry untouched, so the old value can still be compared with the new one.
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        // Writing what is already there (same type and value) costs no disk write.
        if (Same(it->second, value)) return;
        it->second = std::move(value);
    }
    dirty_ = true;
}

void PreferenceStore::Replace(PrefMap values, bool dirty, UnheldMap unheld) {
    values_ = std::move(values);
    unheld_ = std::move(unheld);
    dirty_ = dirty;
    dirtySince_.reset();
}

PreferenceStore::PreferenceStore() = default;
PreferenceStore::PreferenceStore(PrefMap initial) : values_(std::move(initial)) {}
PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::Save() {
    // Collects an earlier write first; if that one failed, the store is dirty again and the write
    // below retries it at once.
    WaitForWrite();
    if (!dirty_) return true;
    StartWrite();
    WaitForWrite();
    return !dirty_;
}

void PreferenceStore::Tick(double realNow) {
    if (writing_) {
        // An empty result means the write is still running, so the frame goes on without waiting.
        if (std::optional<bool> ok = worker_->Poll()) Finish(*ok);
    }
    if (!dirty_) return;
    // A clock that went backwards (a restarted test clock) restarts the wait instead of stalling it.
    if (!dirtySince_ || realNow < *dirtySince_) dirtySince_ = realNow;
    // Changes made during a write wait for it, then go out together in the next one.
    if (writing_ || realNow - *dirtySince_ < RetryDelay()) return;
    // With no failures, a change first seen at 10.0 goes out on the first tick at 10.25 or later.
    StartWrite();
}

void PreferenceStore::WaitForWrite() {
    if (writing_) Finish(worker_->Wait());
}

void PreferenceStore::StartWrite() {
    // The worker reads `snapshot_` rather than `values_`, so setters can go on changing values
    // during a write.
    if (!worker_) worker_ = std::make_unique<SaveWorker>([this] { return Write(snapshot_, writeLog_); });
    snapshot_ = values_;  // reuses the last snapshot's nodes where it can
    writeLog_.clear();
    // Cleared before the write starts, so a change made while it runs sets the flag again and is
    // not mistaken for saved.
    dirty_ = false;
    dirtySince_.reset();
    writing_ = true;
    worker_->Start();
}

void PreferenceStore::Finish(bool ok) {
    writing_ = false;
    // The worker has finished by now, so its lines can be read and logged from this thread.
    for (const LogLine& line : writeLog_)
        Log::Write(line.level, line.text);
    writeLog_.clear();
    if (ok) {
        failures_ = 0;
        return;
    }
    // The values still hold what failed (or newer): unsaved again, retried after a longer wait.
    ++failures_;
    dirty_ = true;
    // The next Tick stamps a new start time, so the longer delay counts from there.
    dirtySince_.reset();
}

double PreferenceStore::RetryDelay() const {
    // Doubles per failure: 0.25, 0.5, 1 and so on, reaching 16 after six. The loop stops at the
    // cap, so a long streak cannot overflow the delay.
    double delay = SAVE_DELAY;
    for (int n = 0; n < failures_ && delay < MAX_RETRY_DELAY; ++n)
        delay *= 2.0;
    return std::min(delay, MAX_RETRY_DELAY);
}

}  // namespace engine
