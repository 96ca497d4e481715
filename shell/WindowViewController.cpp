/*
 * Enters the base controller in the component registry under its class name.
 */
#include "shell/WindowViewController.h"

#include "engine/resources/ComponentRegistry.h"

void WindowViewController::Register(engine::ComponentRegistry& registry) {
  registry.Register<WindowViewController>("WindowViewController");
}
