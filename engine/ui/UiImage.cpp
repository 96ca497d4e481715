/*
 * Loads sprites by resource path and turns a sprite, a colour and a rectangle into quads. Populate
 * is the drawing path: it takes texture coordinates from SpriteUv, fits the rectangle to the
 * sprite's aspect when asked, then passes one quad or up to nine pieces to EmitQuad. The native
 * size, the preferred sizes and the sliced borders all divide sprite pixels by
 * pixelsPerUnitMultiplier, and a multiplier of zero or less counts as 1.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"

namespace engine {

std::shared_ptr<Sprite> UiImage::LoadSprite(const std::string& path) {
  return LoadSprite(Engine::Get().resources(), path);
}

std::shared_ptr<Sprite> UiImage::LoadSprite(Resources& res, const std::string& path) {
  // The last colon splits the path, so "a:b:c" asks the atlas "a:b" for the sprite "c".
  size_t colon = path.rfind(':');
  if (colon == std::string::npos) {
    auto s = res.Load<Sprite>(path);
    if (!s) Log::Warning("Image: no sprite at " + path);
    return s;
  }
  std::string atlasPath = path.substr(0, colon), name = path.substr(colon + 1);
  auto atlas = res.Load<SpriteAtlas>(atlasPath);
  if (!atlas) {
    Log::Warning("Image: no sprite atlas at " + atlasPath);
    return nullptr;
  }
  auto s = atlas->GetSprite(name);
  if (!s) Log::Warning("Image: atlas " + atlasPath + " has no sprite '" + name + "'");
  return s;
}

void UiImage::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = RectTransform::Of(gameObject());
  float k = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
  // With both anchors at one point, sizeDelta is the whole size and not an addition to the
  // anchored span. A 128 x 64 sprite with a multiplier of 2 becomes 64 x 32.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = Vector2(sprite->width, sprite->height) / k;
}

float UiImage::preferredWidth() {
  float k = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
  return sprite ? sprite->width / k : 0;
}

float UiImage::preferredHeight() {
  float k = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
  return sprite ? sprite->height / k : 0;
}

Graphic::Uv UiImage::SpriteUv() const {
  Uv uv;
  // Returning the default coordinates here keeps the divisions below from meeting a zero texture
  // size.
  if (!sprite || !sprite->texture || sprite->texture->width() <= 0 || sprite->texture->height() <= 0) return uv;
  float tw = float(sprite->texture->width()), th = float(sprite->texture->height());
  // Sprite rectangles count from the texture's top-left; v = 1 is the top row.
  uv.u0 = sprite->x / tw;
  uv.u1 = (sprite->x + sprite->width) / tw;
  // The flip makes v1 the sprite's top edge: 32 rows from y = 0 in a texture 128 high give v1 = 1
  // and v0 = 0.75.
  uv.v1 = 1 - sprite->y / th;
  uv.v0 = 1 - (sprite->y + sprite->height) / th;
  return uv;
}

void UiImage::Populate(const GraphicDrawContext& ctx, std::vector<QuadCommand>& out) {
  Color c = DrawColor(ctx.alpha);
  std::shared_ptr<Texture2D> tex = sprite ? sprite->texture : nullptr;
  Uv uv = SpriteUv();
  UiRect r = ctx.rect;

  if (preserveAspect && type != Type::Sliced && sprite && sprite->width > 0 && sprite->height > 0 && r.width > 0 &&
      r.height > 0) {
    float spriteAspect = sprite->width / sprite->height, rectAspect = r.width / r.height;
    Vector2 pv(0.5f);
    if (auto* rt = rectTransform()) pv = rt->pivot;
    // The pivot shares out the spare room: a square sprite in 200 x 100 becomes 100 wide and, with
    // a pivot of 0.5, moves right by 50.
    if (rectAspect > spriteAspect) {
      float w = r.height * spriteAspect;
      r.x += (r.width - w) * pv.x;
      r.width = w;
    } else {
      float h = r.width / spriteAspect;
      r.y += (r.height - h) * pv.y;
      r.height = h;
    }
  }

  switch (type) {
    case Type::Simple: EmitQuad(ctx, r, uv, c, tex, out); break;
    case Type::Filled: {
      float f = Clamp01(fillAmount);
      if (f <= 0) break;
      UiRect part = r;
      Uv puv = uv;
      // The coordinates are cut by the same share as the rectangle, so the sprite is uncovered and
      // not squeezed. A quarter filled from the right of a 200 wide rectangle is 50 wide and
      // starts 150 in; for a whole texture u0 is 0.75.
      if (fillMethod == FillMethod::Horizontal) {
        part.width = r.width * f;
        if (fillOrigin == 1) {
          part.x = r.x + r.width - part.width;
          puv.u0 = uv.u1 - (uv.u1 - uv.u0) * f;
        } else {
          puv.u1 = uv.u0 + (uv.u1 - uv.u0) * f;
        }
      } else {
        part.height = r.height * f;
        if (fillOrigin == 1) {
          part.y = r.y + r.height - part.height;
          puv.v0 = uv.v1 - (uv.v1 - uv.v0) * f;
        } else {
          puv.v1 = uv.v0 + (uv.v1 - uv.v0) * f;
        }
      }
      EmitQuad(ctx, part, puv, c, tex, out);
      break;
    }
    case Type::Sliced: {
      if (!sprite || !tex || (border.x <= 0 && border.y <= 0 && border.z <= 0 && border.w <= 0)) {
        EmitQuad(ctx, r, uv, c, tex, out);
        break;
      }
      float k = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
      Vector4 b = glm::max(border, Vector4(0));
      float left = b.x / k, bottom = b.y / k, right = b.z / k, top = b.w / k;
      // Borders wider than the rectangle shrink together.
      if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 50 in a width of 40 become 15 and 25. The texture coordinates below
        // keep the full border, so corners are squeezed, not cropped.
        float s = r.width / (left + right);
        left *= s;
        right *= s;
      }
      if (bottom + top > r.height && bottom + top > 0) {
        float s = r.height / (bottom + top);
        bottom *= s;
        top *= s;
      }
      float tw = float(tex->width()), th = float(tex->height());
      float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
      float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
      float us[4] = {uv.u0, uv.u0 + b.x / tw, uv.u1 - b.z / tw, uv.u1};
      float vs[4] = {uv.v0, uv.v0 + b.y / th, uv.v1 - b.w / th, uv.v1};
      for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
          if (xi == 1 && yi == 1 && !fillCenter) continue;
          UiRect piece = UiRect::FromMinMax({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]});
          EmitQuad(ctx, piece, {us[xi], vs[yi], us[xi + 1], vs[yi + 1]}, c, tex, out);
        }
      break;
    }
  }
}

}  // namespace engine
