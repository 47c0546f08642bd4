#pragma once
// Fixed numbers shared across the game: engine layers, a tag, fog distances, jump physics.
#include <string>

class GameConstanst {
  public:
    // Engine layer numbers.
    static constexpr int Gameplay = 8;
    static constexpr int Player = 9;
    static constexpr int Element = 10;
    static constexpr int Obstacle = 11;
    static constexpr int UILayer = 5;

    static inline const std::string ObstacleTag = "Obstacle";

    static constexpr float FogStartDistanceNear = 80.0f;
    static constexpr float FogEndDistanceNear = 150.0f;
    static constexpr float FogStartDistanceFar = 80.0f;
    static constexpr float FogEndDistanceFar = 150.0f;
    static constexpr float FlyHeight = 5.0f;
    static constexpr float StartPosition = 6.0f;

    static constexpr int COIN_MUL_VALUE = 5;
    static constexpr float START_JUMP_VELOCITY = 10.5f;
    static constexpr float JUMP_GRAVITY = 16.0f;
};
