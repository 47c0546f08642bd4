/*
 * Keeps the last successful snapshot in memory, counting successes and failures.
 */
#include "platform/prefs/memory_preference_store.h"

namespace engine {

MemoryPreferenceStore::MemoryPreferenceStore(PrefMap persisted)
    : PreferenceStore(persisted), persisted_(std::move(persisted)) {}

MemoryPreferenceStore::~MemoryPreferenceStore() {
    // A write in flight still uses these members, so it must finish before they go.
    WaitForWrite();
}

bool MemoryPreferenceStore::Write(const PrefMap& values, std::vector<LogLine>&) {
    if (onWrite) onWrite();
    if (failSaves) {
        ++failedSaveCount_;
        return false;
    }
    persisted_ = values;
    ++saveCount_;
    return true;
}

}  // namespace engine
