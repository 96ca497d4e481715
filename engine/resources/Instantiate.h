#pragma once
// Creating object trees from templates.

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/resources/Template.h"

namespace engine {

// Builds the template's tree under `parent` (null: at the root); the new root is
// named "<name>(Clone)". Fields and references are set before any Awake runs. Returns
// null (and logs) when the template is null or malformed.
GameObject* Instantiate(const std::shared_ptr<Template>& tmpl, GameObject* parent = nullptr);
// Same, keeping the template root's own name.
GameObject* InstantiateNamed(const std::shared_ptr<Template>& tmpl, GameObject* parent = nullptr);
// Loads the template at `path` and instantiates it.
GameObject* InstantiatePath(const std::string& path, GameObject* parent = nullptr);
// Instantiates every object of a scene file ({"objects": [...]}) at the root.
std::vector<GameObject*> InstantiateScene(const Template& scene);

}  // namespace engine
