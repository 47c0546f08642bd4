#include "platform/prefs/file_preference_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/json/json_float.h"
#include "platform/log/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Read with doubles, so a number beyond float range is one skipped entry, not an unreadable file.
using PrefsJson = nlohmann::json;

enum class FileState { Missing, Bad, Ok };
struct ReadResult {
    FileState state = FileState::Missing;
    std::string why;  // when Bad
    PrefsJson json;
};

ReadResult ReadObject(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) return {};
    if (!fs::is_regular_file(file, ec)) return {FileState::Bad, "not a regular file", {}};
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        return {FileState::Bad, fmt::format("cannot be opened ({})", std::strerror(errno)), {}};
    // Read up to one byte past the cap, so a file that grows meanwhile is refused all the same.
    const std::uintmax_t cap = FilePreferenceStore::MAX_FILE_BYTES;
    std::string text(cap + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return {FileState::Bad, "cannot be read", {}};
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > cap) return {FileState::Bad, fmt::format("larger than {} bytes", cap), {}};
    PrefsJson json = PrefsJson::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return {FileState::Bad, text.empty() ? "empty" : "not valid JSON", {}};
    if (!json.is_object()) return {FileState::Bad, "not a JSON object", {}};
    return {FileState::Ok, {}, std::move(json)};
}

PrefMap ToValues(const PrefsJson& object, const fs::path& file, UnheldMap& unheld) {
    PrefMap values;
    for (const auto& [key, v] : object.items()) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() <= INT_MAX) {
            values.emplace(key, static_cast<int>(v.get<std::uint64_t>()));
        } else if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() >= INT_MIN &&
                   v.get<std::int64_t>() <= INT_MAX) {
            values.emplace(key, static_cast<int>(v.get<std::int64_t>()));
        } else if (float f = 0; v.is_number_float() && JsonNumberToFloat(v.get<double>(), f)) {
            values.emplace(key, f);
        } else if (v.is_string()) {
            values.emplace(key, v.get<std::string>());
        } else {
            // Kept as read for its reader, which can set it aside (a save of the wrong kind).
            const std::string what = v.is_number() ? v.dump() + " (out of range)" : v.type_name();
            Log::Warningf("Prefs: {}: {}: {} is not an int, float or string; it reads as missing its value",
                          file.string(), key, what);
            unheld.emplace(key, v.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace));
        }
    }
    return values;
}

std::string Serialize(const PrefMap& values, const fs::path& file, std::vector<LogLine>& log) {
    PrefsJson object = PrefsJson::object();
    for (const auto& [key, value] : values) {
        if (const float* f = std::get_if<float>(&value))
            object[key] = FloatToJsonNumber(*f);
        else
            // named again: clang 14 cannot capture a structured binding
            std::visit([&, &name = key](const auto& v) { object[name] = v; }, value);
    }
    try {
        return object.dump(2) + "\n";
    } catch (const PrefsJson::type_error&) {
        log.push_back(
            {LogLevel::Warning,
             fmt::format("Prefs: {}: a string is not valid UTF-8; its bad bytes are written as U+FFFD",
                         file.string())});
        return object.dump(2, ' ', false, nlohmann::detail::error_handler_t::replace) + "\n";
    }
}

// Renames a damaged file to <name>.corrupt-<unix time>, never onto an existing file.
bool MoveAside(const fs::path& file, fs::path& target, std::error_code& ec) {
    const std::string base = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
    target = base;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    return !ec;
}

// Creates or truncates `file` with `text`, synced to the disk before it is closed.
bool WriteSynced(const fs::path& file, const std::string& text, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = fmt::format("{}: {}", file.string(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
              ::fsync(::fileno(f)) == 0;
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) error = fmt::format("{}: {}", file.string(), std::strerror(err));
    return ok;
}

bool SyncFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Makes the renames durable; a filesystem that refuses to sync folders still has the file in place.
void SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

FilePreferenceStore::FilePreferenceStore(const fs::path& dataDir)
    : dir_(dataDir),
      path_(dataDir / FILE_NAME),
      bakPath_(path_.string() + ".bak"),
      tmpPath_(path_.string() + ".tmp") {
    Load();
}

FilePreferenceStore::~FilePreferenceStore() {
    Save();  // flushes unsaved changes and lets a write in flight finish before the members go
}

void FilePreferenceStore::Load() {
    ReadResult primary = ReadObject(path_);
    UnheldMap unheld;
    if (primary.state == FileState::Ok) {
        PrefMap values = ToValues(primary.json, path_, unheld);
        Replace(std::move(values), /*dirty=*/false, std::move(unheld));
        return;
    }
    if (primary.state == FileState::Bad) SetAside(path_, primary.why);
    ReadResult bak = ReadObject(bakPath_);
    if (bak.state == FileState::Ok) {
        Log::Warningf("Prefs: {}: loaded the backup {}", path_.string(), bakPath_.string());
        // Dirty, so a good prefs.json exists again soon.
        PrefMap values = ToValues(bak.json, bakPath_, unheld);
        Replace(std::move(values), /*dirty=*/true, std::move(unheld));
        return;
    }
    if (bak.state == FileState::Bad) SetAside(bakPath_, bak.why);
    if (primary.state == FileState::Bad)
        Log::Warningf("Prefs: {}: no usable backup; starting empty", path_.string());
}

void FilePreferenceStore::SetAside(const fs::path& file, const std::string& why) {
    fs::path target;
    std::error_code ec;
    if (MoveAside(file, target, ec)) {
        Log::Warningf("Prefs: {}: {}; kept as {}", file.string(), why, target.string());
        return;
    }
    // Retried before every write, so the damaged file is never overwritten.
    Log::Errorf("Prefs: {}: {}; cannot move it aside: {}", file.string(), why, ec.message());
    setAsidePending_.push_back(file);
}

bool FilePreferenceStore::Write(const PrefMap& values, std::vector<LogLine>& log) {
    std::string error;
    const std::string text = Serialize(values, path_, log);
    const bool fits = text.size() <= MAX_FILE_BYTES;
    if (!fits)
        error = fmt::format("{} bytes, more than the {} a save may hold; the last save stays", text.size(),
                            MAX_FILE_BYTES);
    if (!fits || !WriteAtomically(text, error, log)) {
        if (failedWrites_++ == 0)
            log.push_back(
                {LogLevel::Error, fmt::format("Prefs: {}: cannot save: {}", path_.string(), error)});
        return false;
    }
    if (failedWrites_ > 0)
        log.push_back({LogLevel::Info, fmt::format("Prefs: {}: saved after {} failed attempts",
                                                   path_.string(), failedWrites_)});
    failedWrites_ = 0;
    return true;
}

bool FilePreferenceStore::Reached(WriteStep step) const {
    return !afterStep || afterStep(step);
}

bool FilePreferenceStore::WriteAtomically(const std::string& text, std::string& error,
                                          std::vector<LogLine>& log) {
    while (!setAsidePending_.empty()) {
        const fs::path& file = setAsidePending_.back();
        fs::path target;
        std::error_code ec;
        if (!MoveAside(file, target, ec)) {
            error = fmt::format("cannot move the damaged {} aside: {}", file.string(), ec.message());
            return false;
        }
        log.push_back(
            {LogLevel::Warning, fmt::format("Prefs: {}: kept as {}", file.string(), target.string())});
        setAsidePending_.pop_back();
    }

    // 1. The new text, complete and synced, under the temporary name (which loading ignores).
    std::error_code ec;
    if (!WriteSynced(tmpPath_, text, error)) {
        fs::remove(tmpPath_, ec);
        return false;
    }
    if (!Reached(WriteStep::TempWritten)) return false;

    // 2. The backup becomes a synced copy of the current file. A copy, not a hard link: a link
    // shares the file's blocks, so damage done to prefs.json in place would reach the backup too.
    // prefs.json is untouched throughout, so a kill here still loads the last completed save.
    if (fs::exists(fs::symlink_status(path_, ec))) {
        fs::copy_file(path_, bakPath_, fs::copy_options::overwrite_existing, ec);
        if (ec || !SyncFile(bakPath_)) {
            error = fmt::format("{}: {}", bakPath_.string(), ec ? ec.message() : std::strerror(errno));
            fs::remove(tmpPath_, ec);
            return false;
        }
        if (!Reached(WriteStep::BackupKept)) return false;
    }

    // 3. One rename replaces prefs.json: a kill sees the old file or the new one, never neither.
    fs::rename(tmpPath_, path_, ec);
    if (ec) {
        error = fmt::format("{}: {}", path_.string(), ec.message());
        fs::remove(tmpPath_, ec);
        return false;
    }
    if (!Reached(WriteStep::Replaced)) return false;

    // 4. The folder, so the new names survive a power cut too.
    SyncFolder(dir_);
    return Reached(WriteStep::FolderSynced);
}

}  // namespace engine
