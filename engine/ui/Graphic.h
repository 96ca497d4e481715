#pragma once
// Base of everything the UI draws (Image, RawImage, Text). A graphic fills its
// RectTransform's rectangle; the UI system calls Populate once per frame for every
// visible graphic, in hierarchy order, and submits the quads. `color` (straight
// alpha) is multiplied by the tint of a selectable's transition and by the alphas of
// the enclosing canvas groups. A graphic with raycastTarget can be hit by pointers.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/IRenderer.h"
#include "engine/resources/Material.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class RectTransform;

// Where and how a graphic is drawn this frame.
struct GraphicDrawContext {
  Matrix4x4 localToScreen{1};  // the graphic's local units to screen pixels
  UiRect rect;                 // the graphic's rectangle in local units
  float alpha = 1;             // product of the canvas group alphas
  std::optional<ScreenRect> clip;
  float scaleFactor = 1;  // pixels per canvas unit of the root canvas
};

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  // Optional: passed with the quads (its "_MainTex" stands in for a missing texture).
  std::shared_ptr<Material> material;

  void Awake() override;
  RectTransform* rectTransform() const;
  // The nearest enclosing canvas, or null.
  Canvas* canvas() const;

  // Fades the tint to `target` over `duration` unscaled seconds (0: at once).
  void CrossFadeTint(Color target, float duration);
  Color currentTint() const;
  // The colour a quad gets: color * tint, alpha times `groupAlpha`.
  Color DrawColor(float groupAlpha) const;

  // True when `screen` hits the graphic; the default tests the rectangle.
  virtual bool Raycast(Vector2 screen, const GraphicDrawContext& ctx) const;
  virtual void Populate(const GraphicDrawContext& ctx, std::vector<QuadCommand>& out) = 0;

 protected:
  // Texture coordinates of the lower-left (u0, v0) and upper-right (u1, v1) corners.
  struct Uv {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  };
  // Appends the screen quad covering `local` (local units), culled against the clip;
  // mirrored transforms flip the texture coordinates. `snap` rounds the position to
  // whole pixels (crisp text).
  void EmitQuad(const GraphicDrawContext& ctx, const UiRect& local, Uv uv, Color c,
                const std::shared_ptr<Texture2D>& texture, std::vector<QuadCommand>& out, bool snap = false) const;

 private:
  Color tintFrom_, tintTo_;
  double tintStart_ = 0;
  float tintDuration_ = 0;
};

}  // namespace engine
