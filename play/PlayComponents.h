#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the slime play components for templates.
void RegisterPlayComponents(engine::ComponentRegistry& registry);
