#include "shell/ShellComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "shell/CustomEventListener.h"
#include "shell/DelayInvokeUtils.h"
#include "shell/LifecycleEventCenter.h"

void RegisterShellComponents(engine::ComponentRegistry& registry) {
  registry.Register<LifecycleEventCenter>("LifecycleEventCenter");
  registry.Register<DelayInvokeUtils>("DelayInvokeUtils");
  registry.Register<CustomEventListener>("CustomEventListener");
}
