#pragma once
// A shader name with its properties: a main colour, textures by property name (such
// as "_MainTex" or "_RendTex"), floats and colours.

#include <map>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class Material : public Asset {
 public:
  std::string shader = "Standard";
  Color color;
  std::map<std::string, std::shared_ptr<Texture2D>> textures;
  std::map<std::string, std::string> texturePaths;  // as named in the file
  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;

  std::shared_ptr<Texture2D> GetTexture(const std::string& property) const;
  void SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture);
  float GetFloat(const std::string& property, float fallback = 0) const;
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace engine
