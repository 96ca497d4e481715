#pragma once
// Base of loaded assets (meshes, materials, textures, sprites, text, templates).
// Assets are shared: the resource cache and every user hold shared_ptrs.

#include <memory>
#include <string>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;  // last path segment
  std::string path;  // resource path it was loaded from, empty when made in code
};

class TextAsset : public Asset {
 public:
  std::string text;  // bytes as stored (UTF-8 for text files)
};

}  // namespace engine
