#pragma once
// Holds the mesh an object shows (and that a mesh collider can take).

#include <memory>

#include "engine/core/Component.h"
#include "engine/resources/Mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine
