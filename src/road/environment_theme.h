#pragma once
// The visual themes a level's scenery comes in; the values index EnvironmentPart::themes.
#include <cstdint>

namespace RoadCreator {

enum class EnvironmentTheme : int32_t {
    BlueCity = 0,
    PurpleCity = 1,
    Abstract = 2,
    ConeAbstract = 3,
    Water = 4,
};

inline constexpr int ENVIRONMENT_THEME_COUNT = 5;

}  // namespace RoadCreator
