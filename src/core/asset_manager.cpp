/*
 * Registers AssetManager with the engine's type registry under its own name.
 */
#include "core/asset_manager.h"

#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(AssetManager, "AssetManager");
