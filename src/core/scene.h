#pragma once
// The empty base of the screen components (ShopScene, ResultScene, RewardSkin). Not to be confused
// with engine::Scene, a loaded scene.
#include "platform/engine/component.h"

class Scene : public engine::Behaviour {};
