#pragma once
// An object tree described in JSON ("<path>.prefab"), instantiated through the
// component registry. Node format:
//   {"name": "Slime", "active": true, "layer": 0, "tag": "Untagged",
//    "position": [x,y,z], "euler": [x,y,z], "scale": [x,y,z],
//    "components": [{"type": "MeshFilter", "mesh": "Meshes/slime"}, ...],
//    "children": [ ...nodes... ],
//    "template": "Prefabs/Other"}   // optional: this node is an instance of another
//                                    // template; its own keys override the instance's
// Component fields reference other objects by path relative to the root of the
// template that holds them ("" is the root, "Body/Mesh" a descendant): inside a nested
// template, its own root. A template that includes itself is refused. A scene ("Scenes/<name>.scene") is
// {"objects": [ ...nodes... ]}.

#include <nlohmann/json.hpp>

#include "engine/resources/Asset.h"

namespace engine {

class Template : public Asset {
 public:
  nlohmann::json root;  // a node, or for scenes {"objects": [...]}
};

}  // namespace engine
