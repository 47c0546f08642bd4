#pragma once
// Events of the bus (EventManager). Only OnCoinChange is posted, by Profile's coin setter.
#include <cstdint>

enum class GameEvent : int32_t {
    OnCoinChange = 0,
    OnLevelChange = 1,
    OnLevelWarmup = 2,
    OnLevelStart = 3,
    OnLevelEnd = 4,
    OnPreviewCoin = 5,
};
