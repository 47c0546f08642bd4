/*
 * Hands its object to DontDestroyOnLoad when the component starts.
 */
#include "core/dont_destroy.h"

#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(DontDestroy, "DontDestroy");

void DontDestroy::OnStart() {
    engine::DontDestroyOnLoad(gameObject());
}
