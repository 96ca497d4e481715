#pragma once
// Fixture of the UI suites: a 750 x 1334 screen, the UI drawing into a NullRenderer,
// helpers to build canvases and rectangles and to feed touches frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "tests/common/EngineTest.h"

namespace uitest {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

class UiTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::UiSystem::Get().SetRenderer(&renderer_);
    engine().renderHook = [this] {
      renderer_.Render(engine().world(), engine().screenWidth(), engine().screenHeight());
    };
    // Touch tests: a mouse resting at the corner would hover things.
    engine().input().mousePresent = false;
  }
  void TearDown() override {
    engine().renderHook = nullptr;
    engine::UiSystem::Get().SetRenderer(nullptr);
    EngineTest::TearDown();
  }

  engine::UiSystem& ui() { return engine::UiSystem::Get(); }
  engine::NullRenderer& renderer() { return renderer_; }

  // A root canvas with a raycaster; without a scaler a canvas unit is a pixel.
  engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
    GameObject* go = GameObject::Create(name);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    if (raycaster) go->AddComponent<engine::GraphicRaycaster>();
    return canvas;
  }

  // A rectangle of `size` with its centre at `center` (pixels from the parent's
  // bottom-left corner), anchored at that corner.
  RectTransform* MakeRect(const std::string& name, GameObject* parent, Vector2 center, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->anchorMin = rt->anchorMax = Vector2(0);
    rt->pivot = Vector2(0.5f);
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(center);
    return rt;
  }

  engine::UiImage* MakeImage(const std::string& name, GameObject* parent, Vector2 center, Vector2 size,
                             engine::Color color = {1, 1, 1, 1}) {
    RectTransform* rt = MakeRect(name, parent, center, size);
    auto* img = rt->gameObject()->AddComponent<engine::UiImage>();
    img->color = color;
    return img;
  }

  // One frame with exactly these touches.
  void Touches(std::vector<engine::Touch> touches) {
    engine().input().SetTouches(std::move(touches));
    Frame();
  }
  void Finger(int id, engine::TouchPhase phase, Vector2 position) {
    engine::Touch t;
    t.fingerId = id;
    t.phase = phase;
    t.position = position;
    Touches({t});
  }
  // Press at `from`, move in `steps` equal frames to `to`, optionally release there.
  void Swipe(Vector2 from, Vector2 to, int steps, bool release = true, int id = 0) {
    Finger(id, engine::TouchPhase::Began, from);
    for (int i = 1; i <= steps; ++i) Finger(id, engine::TouchPhase::Moved, from + (to - from) * (float(i) / steps));
    if (release) Finger(id, engine::TouchPhase::Ended, to);
  }
  void Tap(Vector2 at, int id = 0) {
    Finger(id, engine::TouchPhase::Began, at);
    Finger(id, engine::TouchPhase::Ended, at);
  }
  // Frames with no touch on the screen.
  void Idle(int frames = 1) {
    for (int i = 0; i < frames; ++i) Touches({});
  }

 private:
  engine::NullRenderer renderer_;
};

}  // namespace uitest
