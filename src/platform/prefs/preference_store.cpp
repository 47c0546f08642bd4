#include "platform/prefs/preference_store.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/log/log.h"

namespace engine {
namespace {
template <class T>
const T* Find(const PrefMap& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Bitwise for floats, so -0.0 replaces 0.0.
bool Same(const PrefValue& a, const PrefValue& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb) return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(*fb);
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
    return values_.contains(key);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}
void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

void PreferenceStore::Put(const std::string& key, PrefValue value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        // Writing what is already there (same type and value) costs no disk write.
        if (Same(it->second, value)) return;
        it->second = std::move(value);
    }
    dirty_ = true;
}

void PreferenceStore::Replace(PrefMap values, bool dirty) {
    values_ = std::move(values);
    dirty_ = dirty;
    dirtySince_.reset();
}

bool PreferenceStore::Save() {
    if (!dirty_) return true;
    if (!Write(values_)) return false;
    dirty_ = false;
    dirtySince_.reset();
    return true;
}

void PreferenceStore::Tick(double realNow) {
    if (!dirty_) return;
    // A clock that went backwards (a restarted test clock) restarts the wait instead of stalling it.
    if (!dirtySince_ || realNow < *dirtySince_) dirtySince_ = realNow;
    if (realNow - *dirtySince_ < SAVE_DELAY) return;
    // A failed write retries after another delay rather than every frame.
    if (!Save()) dirtySince_ = realNow;
}

}  // namespace engine
