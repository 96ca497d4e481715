#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the app shell's components for templates: LifecycleEventCenter,
// DelayInvokeUtils, CustomEventListener.
void RegisterShellComponents(engine::ComponentRegistry& registry);
