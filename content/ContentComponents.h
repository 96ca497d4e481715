#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the content library's components for templates: AssetUtils.
void RegisterContentComponents(engine::ComponentRegistry& registry);
