#pragma once
// Named sprites cut from one texture. Loaded from "<path>.png" plus "<path>.atlas.json":
//   {"sprites": {"name": {"x": 0, "y": 0, "w": 64, "h": 64, "pivot": [0.5, 0.5]}}}
// with rectangles in pixels from the texture's top-left corner. Sprites are created
// on first request.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Texture2D.h"

namespace engine {

class SpriteAtlas : public Asset {
 public:
  struct Rect {
    float x, y, w, h, pivotX, pivotY;
  };
  std::shared_ptr<Texture2D> texture;
  std::map<std::string, Rect> rects;

  std::shared_ptr<Sprite> GetSprite(const std::string& name);  // null when absent
  std::vector<std::shared_ptr<Sprite>> GetSprites();             // creates them all
  int spriteCount() const { return int(rects.size()); }
  int createdSpriteCount() const { return int(created_.size()); }

 private:
  std::map<std::string, std::shared_ptr<Sprite>> created_;
};

}  // namespace engine
