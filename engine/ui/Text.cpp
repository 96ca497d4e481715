/*
 * Turns a string and its style into one cached texture and draws it as a single quad. Measuring
 * and drawing both go through LayoutFor, which keeps one layout keyed by its inputs; Populate adds
 * alignment and colour to that key to decide whether to render again. Layouts are in pixels, so
 * results are divided by the scale to return to canvas units. The layout pointer refers to that
 * one shared slot, so a LayoutFor call with other inputs overwrites what it points to.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Rounds as TextRasterizer::Render does, so colours that give the same bytes share a rendering;
// 0.5 becomes 128.
uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255)); }
int HorizontalOf(TextAnchor a) { return int(a) % 3; }
int VerticalOf(TextAnchor a) { return int(a) / 3; }  // 0 upper, 1 middle, 2 lower
}  // namespace

float Text::CanvasScale() const {
  Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

int Text::PixelSize(float scale) const {
  return std::clamp(int(std::lround(float(fontSize) * scale)), 1, TextRasterizer::kMaxPixelSize);
}

// Zero turns wrapping off, which is also the result for a zero, negative or NaN width;
// preferredWidth passes 0 to measure unbroken lines.
int Text::WrapPixels(float scale, float rectWidth) const {
  if (!wordWrap || !(rectWidth > 0)) return 0;
  // At least one pixel, so a zero-width rectangle still lays out one word a line.
  return std::max(1, int(std::floor(rectWidth * scale + 0.5f)));
}

const TextLayout* Text::LayoutFor(float scale, float rectWidth) {
  FontChoice fc = TextRasterizer::Get().ChooseFont(font, bold);
  Key k;
  k.text = text;
  k.font = fc.file + (fc.embolden ? "#b" : "");
  k.pixelSize = PixelSize(scale);
  k.wrap = WrapPixels(scale, rectWidth);
  k.lineSpacing = lineSpacing;
  k.bold = bold;
  // The key leaves align and colour at their defaults, so changing those does not break the lines
  // again. A failed layout is retried on the next call.
  if (!(layoutValid_ && layoutKey_ == k)) {
    layoutValid_ = TextRasterizer::Get().Layout(text, fc, k.pixelSize, k.wrap, lineSpacing, layout_);
    layoutKey_ = k;
  }
  return layoutValid_ ? &layout_ : nullptr;
}

float Text::preferredWidth() {
  float s = CanvasScale();
  const TextLayout* l = LayoutFor(s, 0);
  return l ? float(l->width) / s : 0;
}

float Text::preferredHeight() {
  float s = CanvasScale();
  RectTransform* rt = rectTransform();
  const TextLayout* l = LayoutFor(s, rt ? rt->rect().width : 0);
  return l ? float(l->height) / s : 0;
}

// y grows upwards: with r.y 0, height 100 and a block 20 high, top is 100, 60 or 20 for upper,
// middle and lower.
Vector2 Text::BlockOrigin(const UiRect& r, float scale, const TextLayout& l) const {
  float w = float(l.width) / scale, h = float(l.height) / scale;
  float x = r.x, top = r.y + r.height;
  switch (HorizontalOf(alignment)) {
    case 1: x = r.x + (r.width - w) * 0.5f; break;
    case 2: x = r.x + r.width - w; break;
  }
  switch (VerticalOf(alignment)) {
    case 1: top = r.y + (r.height + h) * 0.5f; break;
    case 2: top = r.y + h; break;
  }
  return {x, top};
}

void Text::Populate(const GraphicDrawContext& ctx, std::vector<QuadCommand>& out) {
  if (text.empty()) return;
  float scale = ctx.scaleFactor > 0 ? ctx.scaleFactor : 1;
  const TextLayout* l = LayoutFor(scale, ctx.rect.width);
  if (!l || l->width <= 0 || l->height <= 0) return;
  Key k = layoutKey_;
  k.align = HorizontalOf(alignment);
  k.r = Byte(color.r);
  k.g = Byte(color.g);
  k.b = Byte(color.b);
  if (!rendered_ || !(renderedKey_ == k)) {
    if (!texture_) texture_ = std::make_shared<Texture2D>();
    Image img;
    FontChoice fc = TextRasterizer::Get().ChooseFont(font, bold);
    // On failure renderedKey_ keeps its old value, so the next draw tries again.
    if (!TextRasterizer::Get().Render(*l, fc, k.pixelSize, {color.r, color.g, color.b, 1}, k.align, img)) return;
    texture_->image = std::move(img);
    texture_->MarkChanged();
    renderedKey_ = k;
    rendered_ = true;
    ++renderCount_;
  }
  if (texture_->width() <= 0 || texture_->height() <= 0) return;
  Vector2 origin = BlockOrigin(ctx.rect, scale, *l);
  float w = float(texture_->width()) / scale, h = float(texture_->height()) / scale;
  // The rgb is in the texture already; only the alpha and the tint multiply.
  Color tint = currentTint();
  Color c{tint.r, tint.g, tint.b, color.a * tint.a * ctx.alpha};
  EmitQuad(ctx, {origin.x, origin.y - h, w, h}, {0, 0, 1, 1}, c, texture_, out, true);
}

float Text::lineHeightLocal() {
  float s = CanvasScale();
  RectTransform* rt = rectTransform();
  const TextLayout* l = LayoutFor(s, rt ? rt->rect().width : 0);
  return l ? float(l->fontHeight) / s : float(fontSize);
}

Vector2 Text::EndOfTextLocal() {
  float s = CanvasScale();
  RectTransform* rt = rectTransform();
  UiRect r = rt ? rt->rect() : UiRect{};
  const TextLayout* l = LayoutFor(s, r.width);
  if (!l || l->lines.empty()) return r.center();
  Vector2 origin = BlockOrigin(r, s, *l);
  size_t last = l->lines.size() - 1;
  int lw = l->lineWidths[last];
  float lineX = 0;
  switch (HorizontalOf(alignment)) {
    // Integer division as in Render, so the caret meets the end of the drawn line.
    case 1: lineX = float((l->width - lw) / 2); break;
    case 2: lineX = float(l->width - lw); break;
  }
  float x = origin.x + (lineX + float(lw)) / s;
  // With lineSkip 20, fontHeight 18 and three lines, the caret sits 58 pixels below the top.
  float y = origin.y - (float(last) * float(l->lineSkip) + float(l->fontHeight)) / s;
  return {x, y};
}

}  // namespace engine
