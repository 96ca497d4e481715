#pragma once
// The home page's paged scroller: a horizontal scroll view of pages (one grid of
// records each) that settles on a whole page when a drag ends, gliding there with
// critically damped smoothing, and tells the home page which page it chose. Put it
// on the scroll view's object: it receives the view's drag begin and end. Pages are
// created under the child "Viewport/Content". Main thread only.

#include <memory>
#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"
#include "engine/resources/Template.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Scrollbar;
class ScrollRect;
}  // namespace engine

class SliderController : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
 public:
  static constexpr float SMOOTH_TIME = 0.2f;  // seconds
  // Close enough to the target to snap to it (scroll bar value units).
  static constexpr float kSnapDistance = 0.01f;

  // Set in the layout.
  engine::Ref<engine::Scrollbar> m_Scrollbar;  // value 0 (first page) to 1 (last page)
  engine::Ref<engine::ScrollRect> m_ScrollRect;
  std::shared_ptr<engine::Template> pageTemplate;

  float mTargetValue = 0;
  bool mNeedMove = false;
  float mMoveSpeed = 0;  // smoothing velocity, value units per second
  int mTotalCount = 0;   // pages

  // One page per element, its PopulateGrid filled with that element's records.
  void BindModel(const std::vector<std::vector<SlimeData>>& pages);
  // Glides to page `value`.
  void ChangeContentPage(int value);
  // A drag stops the glide; its end picks the nearest page (half rounds up), glides
  // there from rest and tells the home page OnContentPageChange(page).
  void OnBeginDrag();
  void OnEndDrag();
  void OnBeginDrag(const engine::PointerEventData&) override { OnBeginDrag(); }
  void OnEndDrag(const engine::PointerEventData&) override { OnEndDrag(); }

  void Update() override;

  // The target value of page `page` of `count` (0 for fewer than two pages).
  static float PageValue(int page, int count);
  // One step of critically damped smoothing from `current` toward `target` over
  // `deltaTime` seconds with smoothing time `smoothTime`; updates `velocity`. Never
  // overshoots the target.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

  static void Register(engine::ComponentRegistry& registry);
};
