/*
 * Turns asset text into a JSON document under fixed caps and reports bad or missing files as error
 * text. Read resolves the path and checks the size on disk before loading, then hands the text to
 * Parse, which checks length and nesting before nlohmann builds anything. The error string is
 * written only on failure.
 */
#include "platform/engine/asset_json.h"

#include <filesystem>

#include "platform/engine/assets.h"

namespace engine::asset_json {

namespace {
// nlohmann parses deep documents fine but copies and compares them recursively, so depth is
// checked on the text before anything is built.
bool NestingWithinCap(const std::string& text, std::string& error) {
    int depth = 0;
    // Brackets inside a string are plain text and must not count. An escaped character is stepped
    // over, so an escaped quote does not end the string.
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The bracket just opened is counted first, so 128 levels pass and the 129th fails.
            if (++depth > kMaxNesting) {
                error = "nested deeper than the cap of " + std::to_string(kMaxNesting) + " levels (at byte " +
                        std::to_string(i) + ")";
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Bracket kinds are not matched here; the parser rejects a mismatch later.
            --depth;
        }
    }
    return true;
}
}  // namespace

bool Parse(const std::string& text, nlohmann::json& out, std::string& error) {
    // Checked again after Read, because callers may pass text directly and a file can grow after
    // it was measured.
    if (text.size() > kMaxFileBytes) {
        error = "larger than the cap of " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    if (!NestingWithinCap(text, error)) return false;
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("does not parse: ") + e.what();
        return false;
    }
    return true;
}

bool Read(const std::string& path, nlohmann::json& out, std::string& error) {
    // the size first, so a huge file is never read into memory
    std::error_code ec;
    std::string full = Assets::Path(path);
    std::string text;
    if (full.empty()) {
        error = kCannotRead;
        return false;
    }
    // If the size cannot be had, ec is set and this check is skipped; ReadText then decides
    // whether the file is readable.
    if (auto size = std::filesystem::file_size(full, ec); !ec && size > kMaxFileBytes) {
        error = "larger than the cap of " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    if (!Assets::ReadText(path, text)) {
        error = kCannotRead;
        return false;
    }
    return Parse(text, out, error);
}

std::string TooManyEntries(size_t count) {
    return "holds " + std::to_string(count) + " entries, more than the cap of " +
           std::to_string(kMaxListEntries);
}
std::string TooLong(size_t bytes) {
    return "is " + std::to_string(bytes) + " bytes long, more than the cap of " +
           std::to_string(kMaxStringBytes);
}

}  // namespace engine::asset_json
