#pragma once
// A level drawn whole from above, for the contact sheet of --photograph-levels: its road (lighter
// where it climbs), the gates in blue and red, the obstacles and pickups in their own colours, the
// sweep of what patrols, the finish line; beside it the road's height along the way, so hills show.
// The start is at the bottom, the finish at the top, as the runner sees it. Drawn by hand into
// pixels from the live level's objects, so it needs no renderer and works headless.
#include "devtools/level_photographer.h"

namespace engine {
class GameObject;
}

// Everything active below `root` (the gameplay root with its level), in a picture of the given size;
// an empty picture when there is no road below it.
LevelPhotographer::Picture DrawLevelPlan(engine::GameObject& root, int width, int height);
