#pragma once
// A texture (or a material's "_MainTex") in the rectangle, showing the part `uvRect`
// of it (normalized, from the bottom-left; width or height below zero mirrors).

#include <memory>

#include "engine/resources/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture2D> texture;
  UiRect uvRect{0, 0, 1, 1};

  void Populate(const GraphicDrawContext& ctx, std::vector<QuadCommand>& out) override;
};

}  // namespace engine
