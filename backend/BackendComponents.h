#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the backend library's components for templates: CountDownUtil,
// CountDownController and CountDownLabel (with their layout fields).
void RegisterBackendComponents(engine::ComponentRegistry& registry);
