#pragma once

namespace engine {
class ComponentRegistry;
// Registers the engine's own components (Transform, MeshFilter, renderers, Camera,
// colliders, Rigidbody) for templates.
void RegisterEngineComponents(ComponentRegistry& registry);
}  // namespace engine
