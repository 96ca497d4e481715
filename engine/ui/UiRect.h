#pragma once
// A 2D rectangle: the corner with the smallest coordinates and the size. Used for
// rect transforms (local units) and screen areas (pixels, bottom-left origin).

#include <algorithm>

#include "engine/math/Math.h"
#include "engine/render/IRenderer.h"

namespace engine {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a point on the border of two neighbours hits both.
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool Overlaps(const UiRect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  // Empty (zero size at the nearer corner) when they do not meet.
  UiRect Intersect(const UiRect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  static UiRect FromMinMax(Vector2 mn, Vector2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
  ScreenRect ToScreenRect() const { return {x, y, width, height}; }
  static UiRect FromScreenRect(const ScreenRect& r) { return {r.x, r.y, r.width, r.height}; }
  bool operator==(const UiRect&) const = default;
};

}  // namespace engine
