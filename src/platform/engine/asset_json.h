#pragma once
// The boundary every JSON asset (scene, prefab, level, configuration) crosses: files are what
// anyone with the game's folder can edit, so they are read under caps and never throw.
// Each cap is named in the error it causes (docs/scene-format.md lists them).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace engine::asset_json {

inline constexpr size_t kMaxFileBytes = 8u << 20;
inline constexpr int kMaxNesting = 128;  // arrays and objects inside each other
inline constexpr size_t kMaxListEntries = 65536;
inline constexpr size_t kMaxStringBytes = 65536;
inline constexpr size_t kMaxObjectsPerFile = 65536;  // prefab includes count with their trees

// Parses text: false with why (position included) in error; out is untouched then.
bool Parse(const std::string& text, nlohmann::json& out, std::string& error);
// Reads and parses an asset (path relative to the assets folder). A missing file gives
// kCannotRead, so callers that allow one can tell.
inline constexpr const char* kCannotRead = "cannot read file";
bool Read(const std::string& assetRelativePath, nlohmann::json& out, std::string& error);

// The caps as error texts, so every reader words them alike.
std::string TooManyEntries(size_t count);
std::string TooLong(size_t bytes);

}  // namespace engine::asset_json
