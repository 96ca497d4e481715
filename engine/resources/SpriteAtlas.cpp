/*
 * Builds sprites from the atlas rectangles on demand and keeps them, so repeated requests for a
 * name return the same object.
 */
#include "engine/resources/SpriteAtlas.h"

namespace engine {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& n) {
  // A created sprite holds copies of its rectangle's values, so later edits to `rects` don't reach
  // it.
  if (auto it = created_.find(n); it != created_.end()) return it->second;
  auto r = rects.find(n);
  if (r == rects.end()) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = n;
  s->path = path + "/" + n;
  s->texture = texture;
  s->x = r->second.x;
  s->y = r->second.y;
  s->width = r->second.w;
  s->height = r->second.h;
  s->pivotX = r->second.pivotX;
  s->pivotY = r->second.pivotY;
  created_[n] = s;
  return s;
}

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::GetSprites() {
  std::vector<std::shared_ptr<Sprite>> all;
  for (auto& [n, r] : rects) all.push_back(GetSprite(n));
  return all;
}

}  // namespace engine
