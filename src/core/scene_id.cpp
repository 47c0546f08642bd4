/*
 * Turns a screen value into its name by using the value as an array index, so kNames must keep the
 * order of SceneID.
 */
#include "core/scene_id.h"

#include <array>

std::string EnumName(SceneID scene) {
    static constexpr std::array<const char*, 8> kNames = {"Main",       "Gameplay",  "Home",     "Result",
                                                          "RewardSkin", "ChestRoom", "Settings", "Shop"};
    auto i = static_cast<int32_t>(scene);
    if (i >= 0 && i < static_cast<int32_t>(kNames.size())) return kNames[static_cast<size_t>(i)];
    return std::to_string(i);
}
