/*
 * Lets a finger wipe fog off a glass pane by clearing alpha in a mask held in memory. Pointer
 * events open and close a stroke, and the physics step extends it. Each move turns the screen
 * point into a pane point, spaces dots along the last segment, scales them to mask pixels and
 * paints them. Painting only grows a box of changed pixels, which is sent to the texture once per
 * move. The mask outlives a change of design, while the material that reads it is replaced.
 */
#include "play/WipeGlass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "play/PlayHooks.h"

namespace {
// A move across the whole pane paints a few hundred dots; this only stops a broken
// spacing from stalling the frame.
constexpr int kMaxDotsPerMove = 4096;
}  // namespace

void WipeGlass::Awake() {
  mRectTransform = engine::RectTransform::Of(gameObject());
  // Register doesn't list image, so unless code has set it, the pane is this object's own raw
  // image.
  if (!image) image = GetComponent<engine::RawImage>();
  engine::GameObject* parent = gameObject()->parent();
  engine::GameObject* grand = parent ? parent->parent() : nullptr;
  if (engine::RectTransform* g = grand ? grand->GetComponent<engine::RectTransform>() : nullptr) {
    engine::Vector2 size = g->size();
    mRectTransform->SetSizeWithCurrentAnchors(0, size.x);
    mRectTransform->SetSizeWithCurrentAnchors(1, size.y);
  }
  radio = 1;
  VcLs.clear();
}

void WipeGlass::Start() {
  // Has to come first: the design supplies the fog texture whose size the mask takes. Without a
  // fog texture the pane's size is used, and never less than one pixel each way.
  RandomSetMat();
  engine::RawImage* pane = image.get();
  std::shared_ptr<engine::Texture2D> fog = pane ? pane->texture : nullptr;
  engine::Vector2 paneSize = mRectTransform->size();
  int w = fog ? fog->width() : int(paneSize.x);
  int h = fog ? fog->height() : int(paneSize.y);
  texRender = std::make_shared<engine::Texture2D>();
  texRender->name = "glass mask";
  texRender->image.width = std::max(w, 1);
  texRender->image.height = std::max(h, 1);
  texRender->image.rgba.assign(size_t(texRender->image.width) * size_t(texRender->image.height) * 4, 255);
  UpdateMapping();
  // Worked out only here, so a later change of brushScale or radio doesn't reach them. With 12 and
  // 1 they are 144 and 12.
  powParam = float(brushScale) * float(brushScale);
  brushRadio = int(float(brushScale) / radio);
  Reset();
  if (AudioSys* audio = m_audioPlayer.get()) audio->SetAudioFirstName(m_currentModel);

  engine::Ref<WipeGlass> self(this);
  if (engine::Button* back = m_backButton.get())
    back->onClick.AddListener([self] {
      if (WipeGlass* w = self.get()) w->OnPopBackButtonClick();
    });
  if (engine::Button* reset = m_resetButton.get())
    reset->onClick.AddListener([self] {
      if (WipeGlass* w = self.get()) w->OnReset();
    });
}

void WipeGlass::FixedUpdate() {
  if (!isMove) return;
  const auto& touches = engine::Input::touches();
  OnMouseMove(touches.empty() ? engine::Input::mousePosition() : touches.front().position);
}

void WipeGlass::SetModel(const SlimeData& record) { m_currentModel = record; }

// Example: a pane 500 wide with a mask 1000 wide gives xParam 1, so pane x 100 lands on mask
// column 200. No offset is added, so pane point (0, 0) is the mask's bottom-left corner. A pane
// without size maps one to one.
void WipeGlass::UpdateMapping() {
  if (!texRender || !mRectTransform) return;
  engine::Vector2 paneSize = mRectTransform->size();
  xParam = paneSize.x > 0 ? (float(texRender->width()) - paneSize.x) / paneSize.x : 0;
  yParam = paneSize.y > 0 ? (float(texRender->height()) - paneSize.y) / paneSize.y : 0;
}

void WipeGlass::OnPointerDown(const engine::PointerEventData& eventData) {
  // The pane follows its window's size, which may have changed since the start.
  UpdateMapping();
  start = ConvertSceneToUI(eventData.position);
  isMove = true;
  // Paints nothing yet. Even a short tap leaves a dot, because the move made on release adds a
  // second point and Beziers then returns that point.
  VcLs.push_back(start);
}

void WipeGlass::OnPointerUp(const engine::PointerEventData& eventData) {
  // Must run while isMove is still true, or the last move would be ignored.
  OnMouseMove(eventData.position);
  isMove = false;
  start = engine::Vector2(0);
  VcLs.clear();
}

void WipeGlass::OnReset() {
  Reset();
  RandomSetMat();
}

void WipeGlass::OnPopBackButtonClick() {
  PlayHooks::Instance().CloseView(kBackWindowDistance);
  PlayHooks::Instance().StartPlay(1);
}

engine::Vector2 WipeGlass::ConvertSceneToUI(engine::Vector2 screen) const {
  engine::Vector2 local;
  engine::RectTransform* rt = mRectTransform.get();
  // With mask and pane of equal size, a 12-pixel dot at -50 reaches only column -38, outside the
  // mask.
  if (!rt || !rt->ScreenPointToLocal(screen, local)) return {-50, -50};
  return local;
}

engine::Vector2 WipeGlass::Beziers(float t, const std::vector<engine::Vector2>& points) {
  if (points.empty()) return engine::Vector2(std::numeric_limits<float>::quiet_NaN());
  // Stopping at two points instead of one makes the path straight: of three points the oldest has
  // no effect. With b.x = 0, c.x = 40 and t = 0.25 the result is 10.
  if (points.size() < 3) return points.back();
  std::vector<engine::Vector2> next;
  next.reserve(points.size() - 1);
  for (size_t k = 0; k + 1 < points.size(); ++k) next.push_back((1 - t) * points[k] + t * points[k + 1]);
  return Beziers(t, next);
}

void WipeGlass::Draw(engine::Vector2 centre) {
  engine::Texture2D* mask = texRender.get();
  if (!mask) return;
  const int w = mask->width(), h = mask->height();
  const float x = centre.x, y = centre.y;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // Far outside the mask nothing can be painted (and the whole numbers would overflow).
  if (x < -float(w) - 64 || x > 2.0f * float(w) + 64 || y < -float(h) - 64 || y > 2.0f * float(h) + 64) return;
  // Truncation can shift the centre by almost a pixel, which the extra 2 in the loops covers. For
  // x = 20.7 and radius 12, columns 6 to 33 are tried and the disc keeps 9 to 32.
  const int X = int(x), Y = int(y);
  uint8_t* px = mask->image.rgba.data();
  for (int i = X - brushRadio - 2; i < X + brushRadio + 2; ++i) {
    if (i < 1 || i >= w) continue;
    for (int j = Y - brushScale - 2; j < Y + brushScale + 2; ++j) {
      if (j < 1 || j >= h) continue;
      // radio above 1 narrows the dot: at 2 a radius of 12 reaches 6 columns to each side, in line
      // with brushRadio.
      float dx = (x - float(i)) * radio, dy = float(j) - y;
      if (dx * dx + dy * dy > powParam) continue;
      int row = h - 1 - j;  // image rows run from the top
      uint8_t& alpha = px[(size_t(row) * size_t(w) + size_t(i)) * 4 + 3];
      // In bytes, 25 and below are skipped and 26 and above are cleared. Pixels already wiped thus
      // don't enlarge the changed box.
      if (float(alpha) / 255.0f <= kAlphaKept) continue;
      alpha = 0;
      // A right edge left of the left edge means an empty box, so the first pixel sets all four
      // sides.
      if (dirtyX1_ < dirtyX0_) {
        dirtyX0_ = dirtyX1_ = i;
        dirtyY0_ = dirtyY1_ = row;
      } else {
        dirtyX0_ = std::min(dirtyX0_, i);
        dirtyX1_ = std::max(dirtyX1_, i);
        dirtyY0_ = std::min(dirtyY0_, row);
        dirtyY1_ = std::max(dirtyY1_, row);
      }
    }
  }
}

void WipeGlass::OnMouseMove(engine::Vector2 screen) {
  if (!isMove) return;
  end = ConvertSceneToUI(screen);
  VcLs.push_back(end);
  if (VcLs.size() > 3) VcLs.erase(VcLs.begin(), VcLs.end() - 3);
  float distance = glm::length(start - end);
  int n = 0;
  // Capped while still a float, since a huge quotient would overflow the int. A distance of 35
  // with stepdis 10 gives n = 3, so four dots, both ends included, about 11.7 apart.
  if (stepdis > 0 && std::isfinite(distance)) n = int(std::min(distance / stepdis, float(kMaxDotsPerMove)));
  for (int i = 0; i <= n; ++i) {
    // With n = 0 the position along the segment is 0 / 0: no dot, unless the stroke
    // has only its first points (which ignore t).
    float t = n > 0 ? float(i) / float(n) : std::numeric_limits<float>::quiet_NaN();
    engine::Vector2 p = Beziers(t, VcLs);
    if (std::isnan(p.x) || std::isnan(p.y)) break;
    Draw({p.x * (1 + xParam), p.y * (1 + yParam)});
  }
  UploadMask();
  if (start != engine::Vector2(0)) start = end;
}

void WipeGlass::UploadMask() {
  if (texRender && dirtyX1_ >= dirtyX0_) {
    // Both edges are inclusive, hence the + 1: columns 10 to 12 are 3 wide.
    texRender->MarkChanged({dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_ + 1, dirtyY1_ - dirtyY0_ + 1});
    dirtyX0_ = dirtyY0_ = 0;
    dirtyX1_ = dirtyY1_ = -1;
  }
  // Bound on each move, even with no new pixels, because SetDesign installs a material that
  // doesn't hold the mask.
  if (engine::Material* m = PaneMaterial()) m->SetTexture("_RendTex", texRender);
}

void WipeGlass::Reset() {
  if (texRender) {
    std::vector<uint8_t>& rgba = texRender->image.rgba;
    // Starts at 3 and steps by 4 to touch only alpha. The whole texture is then marked, so a
    // pending box is dropped.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    texRender->MarkChanged();
    dirtyX0_ = dirtyY0_ = 0;
    dirtyX1_ = dirtyY1_ = -1;
  }
  if (engine::Material* m = PaneMaterial()) m->SetTexture("_RendTex", texRender);
}

void WipeGlass::RandomSetMat() {
  Index = 1 + engine::Random::Range(0, kDesignCount);
  SetDesign(Index);
}

void WipeGlass::SetDesign(int index) {
  Index = index;
  engine::Resources& res = engine::Resources::Current();
  const std::string n = std::to_string(index);
  std::shared_ptr<engine::Material> design = res.Load<engine::Material>("Materials/glass/glass_" + n);
  if (!design) engine::Log::Warning("WipeGlass: no glass design Materials/glass/glass_" + n);
  if (engine::RawImage* pane = image.get()) {
    // A copy per pane: the mask it takes is this pane's alone.
    std::shared_ptr<engine::Material> own = design ? design->Clone() : nullptr;
    // Drops any mask that came with the loaded material. If the design failed to load, the pane
    // ends up with neither material nor fog texture.
    if (own) own->textures.erase("_RendTex");
    pane->material = own;
    pane->texture = own ? own->GetTexture("_MainTex") : nullptr;
  }
  if (engine::RawImage* back = backImg.get()) {
    back->texture = res.Load<engine::Texture2D>("Materials/glass/glass0" + n + "_base");
    if (!back->texture) engine::Log::Warning("WipeGlass: no glass picture Materials/glass/glass0" + n + "_base");
  }
}

engine::Material* WipeGlass::PaneMaterial() const {
  engine::RawImage* pane = image.get();
  return pane ? pane->material.get() : nullptr;
}

void WipeGlass::Register(engine::ComponentRegistry& registry) {
  registry.Register<WipeGlass>("WipeGlass")
      .Field("m_audioPlayer", &WipeGlass::m_audioPlayer)
      .Field("backImg", &WipeGlass::backImg)
      .Field("Index", &WipeGlass::Index)
      .Field("brushScale", &WipeGlass::brushScale)
      .Field("stepdis", &WipeGlass::stepdis)
      .Field("m_backButton", &WipeGlass::m_backButton)
      .Field("m_resetButton", &WipeGlass::m_resetButton);
}
