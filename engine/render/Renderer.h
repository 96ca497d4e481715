#pragma once
// Drawable components. A renderer draws its object's mesh with its materials (one
// per submesh; the last one repeats).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"

namespace engine {

class Renderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  int sortingOrder = 0;

  std::shared_ptr<Material> sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
  }
  // Makes `m` the only material.
  void SetSharedMaterial(std::shared_ptr<Material> m) { sharedMaterials = {std::move(m)}; }
};

class MeshRenderer : public Renderer {};

// Skinned meshes are recognised (so features that cannot deform them can refuse) but
// drawn like plain meshes.
class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine
