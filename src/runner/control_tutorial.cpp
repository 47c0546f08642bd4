/*
 * Registers the marker component by name; it runs no logic.
 */
#include "runner/control_tutorial.h"

#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(ControlTutorial, "ControlTutorial");
