/*
 * Turns a rectangle in local units into a coloured screen quad, and tests screen points against
 * that rectangle. CrossFadeTint only records a start, a target and a time; currentTint works out
 * the blend when asked, so a fade needs no per-frame update. DrawColor combines that tint with the
 * graphic's colour and the group alpha, and EmitQuad does the transform, culling and mirroring.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Yields 0 when no engine exists, so tints can still be read then.
double Now() {
  Engine* e = Engine::TryGet();
  return e ? e->time().unscaledTime : 0;
}
}  // namespace

void Graphic::Awake() { RectTransform::Of(gameObject()); }

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// Disabled canvases are passed over, so the search goes on to an enabled one further up.
Canvas* Graphic::canvas() const {
  for (GameObject* o = gameObject(); o; o = o->parent())
    for (Canvas* c : o->GetComponents<Canvas>())
      if (c->enabled()) return c;
  return nullptr;
}

void Graphic::CrossFadeTint(Color target, float duration) {
  // Asking again for the same target leaves a running fade alone instead of restarting it.
  if (target == tintTo_) return;
  // Starting from the blended tint lets a new fade interrupt an old one without a jump.
  tintFrom_ = currentTint();
  tintTo_ = target;
  tintStart_ = Now();
  tintDuration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
}

Color Graphic::currentTint() const {
  // Also keeps the division below away from zero.
  if (tintDuration_ <= 0) return tintTo_;
  float t = Clamp01(float((Now() - tintStart_) / tintDuration_));
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  return {mix(tintFrom_.r, tintTo_.r), mix(tintFrom_.g, tintTo_.g), mix(tintFrom_.b, tintTo_.b),
          mix(tintFrom_.a, tintTo_.a)};
}

Color Graphic::DrawColor(float groupAlpha) const {
  Color t = currentTint();
  return {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a * groupAlpha};
}

bool Graphic::Raycast(Vector2 screen, const GraphicDrawContext& ctx) const {
  Vector2 local;
  return ScreenToLocalPoint(ctx.localToScreen, screen, local) && ctx.rect.Contains(local);
}

void Graphic::EmitQuad(const GraphicDrawContext& ctx, const UiRect& local, Uv uv, Color c,
                       const std::shared_ptr<Texture2D>& texture, std::vector<QuadCommand>& out, bool snap) const {
  // The negated tests reject NaN sizes as well as empty ones.
  if (!(local.width > 0) || !(local.height > 0) || c.a <= 0) return;
  const Matrix4x4& m = ctx.localToScreen;
  Vector2 bl(m * Vector4(local.x, local.y, 0, 1));
  Vector2 tr(m * Vector4(local.x + local.width, local.y + local.height, 0, 1));
  Vector2 tl(m * Vector4(local.x, local.y + local.height, 0, 1));
  Vector2 br(m * Vector4(local.x + local.width, local.y, 0, 1));
  Vector2 mn = glm::min(glm::min(bl, tr), glm::min(tl, br));
  Vector2 mx = glm::max(glm::max(bl, tr), glm::max(tl, br));
  if (snap) {
    // The size is taken before rounding, so snapping moves the quad without resizing it: 10.6 to
    // 20.8 becomes 11 to 21.2.
    Vector2 size = mx - mn;
    mn = glm::floor(mn + Vector2(0.5f));
    mx = mn + size;
  }
  UiRect screen = UiRect::FromMinMax(mn, mx);
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || !std::isfinite(screen.width) ||
      !std::isfinite(screen.height))
    return;
  QuadCommand q;
  if (ctx.clip) {
    UiRect clip = UiRect::FromScreenRect(*ctx.clip);
    if (!screen.Overlaps(clip)) return;
    // Quads wholly inside need no scissor, which keeps them batched.
    bool inside = screen.x >= clip.x && screen.y >= clip.y && screen.x + screen.width <= clip.x + clip.width &&
                  screen.y + screen.height <= clip.y + clip.height;
    if (!inside) q.clipRect = ctx.clip;
  }
  // A mirrored or half-turned rectangle shows its texture mirrored too.
  if (bl.x > tr.x) std::swap(uv.u0, uv.u1);
  if (bl.y > tr.y) std::swap(uv.v0, uv.v1);
  q.texture = texture;
  q.material = material;
  q.x = screen.x;
  q.y = screen.y;
  q.width = screen.width;
  q.height = screen.height;
  q.u0 = uv.u0;
  q.v0 = uv.v0;
  q.u1 = uv.u1;
  q.v1 = uv.v1;
  q.color = c;
  out.push_back(std::move(q));
}

}  // namespace engine
