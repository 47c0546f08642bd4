#pragma once
// Marks the level's how-to-play hint; it has no behaviour of its own (the hint's look and its
// animation are data of the Main screen).
#include "platform/engine/component.h"

class ControlTutorial : public engine::Behaviour {};
