#pragma once
// Text in the rectangle, rendered with SDL_ttf into a texture. fontSize is in canvas
// units; the text is rendered at fontSize * the canvas scale factor pixels, so it is
// crisp at any screen size (extra scale on the object stretches the texture). With
// wordWrap the lines break to the rectangle's width; `alignment` places the lines in
// the rectangle (text may overflow it). The texture is cached per (text, pixel size,
// colour, wrap width, style) and rendered again only when one of them changes; the
// colour's alpha, tints and group alphas apply when drawing, so fades cost nothing.

#include <memory>
#include <string>

#include "engine/resources/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextRasterizer.h"

namespace engine {

class Text : public Graphic, public ILayoutElement {
 public:
  std::string text;
  int fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool wordWrap = true;
  float lineSpacing = 1;
  std::string font;  // resource path of a font file; empty: the default font

  void Populate(const GraphicDrawContext& ctx, std::vector<QuadCommand>& out) override;
  // Size of the laid-out text in canvas units (height at the current width when
  // wrapping).
  float preferredWidth() override;
  float preferredHeight() override;

  // The texture of the last draw (null before the first, or for empty text).
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  // How often the text has been rendered into its texture.
  int renderCount() const { return renderCount_; }
  // Where a caret after the last character goes: the bottom of the last line, in
  // local units, and the line height.
  Vector2 EndOfTextLocal();
  float lineHeightLocal();

 private:
  struct Key {
    std::string text, font;
    int pixelSize = 0, wrap = 0, align = 0;
    uint8_t r = 0, g = 0, b = 0;
    bool bold = false;
    float lineSpacing = 1;
    bool operator==(const Key&) const = default;
  };
  float CanvasScale() const;
  int PixelSize(float scale) const;
  int WrapPixels(float scale, float rectWidth) const;
  // Lays out for `scale` and `rectWidth` unless the cached layout already fits.
  const TextLayout* LayoutFor(float scale, float rectWidth);
  // Top-left of the text block in local units.
  Vector2 BlockOrigin(const UiRect& rect, float scale, const TextLayout& layout) const;

  Key layoutKey_;
  bool layoutValid_ = false;
  TextLayout layout_;
  Key renderedKey_;
  bool rendered_ = false;
  std::shared_ptr<Texture2D> texture_;
  int renderCount_ = 0;
};

}  // namespace engine
