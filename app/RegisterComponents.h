#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the components of every product library for templates.
void RegisterAllProductComponents(engine::ComponentRegistry& registry);
