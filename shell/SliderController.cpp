/*
 * Builds one page per list of records and keeps the scroll bar resting on whole pages. BindModel
 * sets the page count that the value mapping depends on, so it comes before page changes and
 * drags. ChangeContentPage and OnEndDrag only store a target and set mNeedMove; Update then moves
 * the bar one step per call until it is close enough to snap. OnBeginDrag clears mNeedMove so that
 * the glide does not pull against the drag.
 */
#include "shell/SliderController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/util/Log.h"
#include "shell/HomePageController.h"
#include "shell/PopulateGrid.h"

// Pages are spread evenly over 0 to 1: of 5 pages, page 2 sits at 2 / 4 = 0.5.
float SliderController::PageValue(int page, int count) { return count > 1 ? float(page) / float(count - 1) : 0.0f; }

// From 0 toward 1 at rest, with smoothTime 0.2 and deltaTime 0.02: omega is 10, x is 0.2, exp is
// about 0.819, so the step returns about 0.017 and leaves velocity at about 1.64.
float SliderController::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  if (deltaTime <= 0) return current;
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Padé approximation of exp(-x).
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Holds when the step has reached or passed the target from either side; the velocity is cleared
  // too, or the next step would carry on past it.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

void SliderController::BindModel(const std::vector<std::vector<SlimeData>>& pages) {
  mTotalCount = int(pages.size());
  engine::GameObject* content = gameObject()->FindChild("Viewport/Content");
  if (!content) {
    engine::Log::Error("SliderController: no Viewport/Content under " + gameObject()->path());
    return;
  }
  if (!pageTemplate) {
    engine::Log::Error("SliderController: no page template on " + gameObject()->path());
    return;
  }
  for (const std::vector<SlimeData>& records : pages) {
    engine::GameObject* page = engine::Instantiate(pageTemplate, content);
    if (!page) return;
    if (auto* grid = page->GetComponentInChildren<PopulateGrid>(true))
      grid->Populate(records);
    else
      engine::Log::Warning("SliderController: the page template has no PopulateGrid");
  }
}

void SliderController::ChangeContentPage(int value) {
  // mMoveSpeed is left alone, so a glide redirected midway keeps its speed.
  mTargetValue = PageValue(value, mTotalCount);
  mNeedMove = true;
}

void SliderController::OnBeginDrag() { mNeedMove = false; }

void SliderController::OnEndDrag() {
  engine::Scrollbar* bar = m_Scrollbar.get();
  if (!bar) return;
  // With 3 pages, a bar at 0.25 gives floor(0.5 + 0.5) = page 1, and one at 0.2 gives floor(0.9) =
  // page 0.
  const int page = mTotalCount > 1 ? int(std::floor(bar->value() * float(mTotalCount - 1) + 0.5f)) : 0;
  mTargetValue = PageValue(page, mTotalCount);
  mNeedMove = true;
  mMoveSpeed = 0;
  if (auto* home = gameObject()->GetComponentInParent<HomePageController>())
    home->OnContentPageChange(page);
  else if (auto* instance = HomePageController::Instance())
    instance->OnContentPageChange(page);
}

void SliderController::Update() {
  engine::Scrollbar* bar = m_Scrollbar.get();
  if (!mNeedMove || !bar) return;
  if (std::abs(bar->value() - mTargetValue) < kSnapDistance) {
    bar->SetValue(mTargetValue);
    mNeedMove = false;
    return;
  }
  bar->SetValue(SmoothDamp(bar->value(), mTargetValue, mMoveSpeed, SMOOTH_TIME, engine::Time::deltaTime()));
}

void SliderController::Register(engine::ComponentRegistry& registry) {
  registry.Register<SliderController>("SliderController")
      .Field("m_Scrollbar", &SliderController::m_Scrollbar)
      .Field("m_ScrollRect", &SliderController::m_ScrollRect)
      .Field("pageTemplate", &SliderController::pageTemplate);
}
