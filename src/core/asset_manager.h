#pragma once
// Application-wide manager with no members yet: a place for shared asset handles.
#include "core/singleton.h"

class AssetManager : public Singleton<AssetManager> {};
