/*
 * Registers the backend, content, play and shell components in one registry by calling each
 * library's own function in turn.
 */
#include "app/RegisterComponents.h"

#include "backend/BackendComponents.h"
#include "content/ContentComponents.h"
#include "play/PlayComponents.h"
#include "shell/ShellComponents.h"

void RegisterAllProductComponents(engine::ComponentRegistry& registry) {
  RegisterBackendComponents(registry);
  RegisterContentComponents(registry);
  RegisterPlayComponents(registry);
  RegisterShellComponents(registry);
}
