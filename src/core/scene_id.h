#pragma once
// The game's screens; each value's name is the name of its scene asset (Scenes/<name>.json).
// Home, ChestRoom and Settings have no scene asset.
#include <cstdint>
#include <string>

enum class SceneID : int32_t {
    Main = 0,
    Gameplay = 1,
    Home = 2,
    Result = 3,
    RewardSkin = 4,
    ChestRoom = 5,
    Settings = 6,
    Shop = 7,
};

// "Main", "Gameplay", ...; the number as text for a value outside the list.
std::string EnumName(SceneID scene);
