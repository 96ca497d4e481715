#pragma once
// The "Image" of templates: a sprite (or a plain colour when there is none) in the rectangle.
//   Simple: the sprite stretched over the rectangle (preserveAspect: fitted inside,
//           placed by the pivot).
//   Sliced: nine pieces; `border` (left, bottom, right, top in sprite pixels, divided
//           by pixelsPerUnitMultiplier into canvas units) keeps the corners unscaled.
//   Filled: the part `fillAmount` (0..1) of the rectangle along fillMethod, from
//           fillOrigin (0: left or bottom, 1: right or top), for progress bars.

#include <memory>
#include <string>

#include "engine/resources/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class Resources;

class UiImage : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
  enum class FillMethod { Horizontal = 0, Vertical = 1 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;  // Sliced: draw the middle piece
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  int fillOrigin = 0;
  Vector4 border{0};  // left, bottom, right, top, sprite pixels
  float pixelsPerUnitMultiplier = 1;

  // "UI/icon" is the whole texture at that resource path; "UI/atlas:name" the sprite
  // `name` of the atlas at "UI/atlas". Null (and a warning) when absent.
  static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
  static std::shared_ptr<Sprite> LoadSprite(Resources& resources, const std::string& path);
  // Makes the rectangle the sprite's size (anchors kept).
  void SetNativeSize();

  void Populate(const GraphicDrawContext& ctx, std::vector<QuadCommand>& out) override;
  float preferredWidth() override;
  float preferredHeight() override;

 private:
  Uv SpriteUv() const;
};

}  // namespace engine
