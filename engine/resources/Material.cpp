/*
 * Reads and writes material properties by name, a missing one giving null or the caller's
 * fallback, and makes sprites sized to a full texture.
 */
#include "engine/resources/Material.h"

namespace engine {

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& property) const {
  auto it = textures.find(property);
  return it == textures.end() ? nullptr : it->second;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture) {
  // Replaces any earlier entry; a null texture stays in the map but reads back like a missing one.
  textures[property] = std::move(texture);
}

float Material::GetFloat(const std::string& property, float fallback) const {
  auto it = floats.find(property);
  return it == floats.end() ? fallback : it->second;
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture2D> texture) {
  auto s = std::make_shared<Sprite>();
  s->name = texture ? texture->name : "";
  s->path = texture ? texture->path : "";
  s->width = texture ? float(texture->width()) : 0;
  s->height = texture ? float(texture->height()) : 0;
  // Moved last because the lines above still read through it.
  s->texture = std::move(texture);
  return s;
}

}  // namespace engine
