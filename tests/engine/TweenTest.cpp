#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/common/EngineTest.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::Ease;
using engine::GameObject;
using engine::Tween;
using engine::Vector3;
using enginetest::Near;

namespace {

// Calls back from Update, to make tweens in the middle of a frame.
class Starter : public engine::Component {
 public:
  std::function<void()> once;
  void Update() override {
    if (auto f = std::exchange(once, nullptr)) f();
  }
};

class TweenTest : public testing_support::EngineTest {
 protected:
  engine::TweenManager& tweens() { return engine::TweenManager::Get(); }
};

TEST_F(TweenTest, ReachesTheEndValueExactlyAtTheDurationThenCallsBackOnce) {
  GameObject* panel = GameObject::Create("Panel");
  panel->transform()->localScale = Vector3(0);
  int done = 0;
  Tween t = Tween::Scale(panel, {1, 2, 3}, 0.3f).OnComplete([&] { ++done; });
  for (int frame = 1; frame <= 17; ++frame) {
    Frame();
    // Linear: a frame's share of the way each frame.
    EXPECT_TRUE(Near(panel->transform()->localScale, Vector3(1, 2, 3) * (frame / 18.0f), 1e-4f)) << frame;
    EXPECT_EQ(done, 0);
  }
  Frame();  // 18 frames of 1/60 s are 0.3 s
  EXPECT_EQ(panel->transform()->localScale, Vector3(1, 2, 3));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
  engine().RunFor(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, EasesDelaysAndTheTimeScale) {
  GameObject* o = GameObject::Create("Thing");
  Tween::LocalMoveX(o, 100, 0.5f).SetEase(Ease::OutQuad);
  Tween::LocalMoveY(o, 100, 0.5f).SetDelay(0.25f);
  engine().RunFor(0.25);
  EXPECT_NEAR(o->transform()->localPosition.x, 100 * (1 - 0.25f), 1e-3f);  // OutQuad at one half
  EXPECT_EQ(o->transform()->localPosition.y, 0);
  engine().RunFor(0.25);
  EXPECT_EQ(o->transform()->localPosition.x, 100);
  EXPECT_NEAR(o->transform()->localPosition.y, 50, 1e-3f);
  EXPECT_EQ(o->transform()->localPosition.z, 0);

  // Paused game time holds scaled tweens; unscaled ones go on.
  engine::Time::SetTimeScale(0);
  Tween::LocalMoveZ(o, 10, 0.1f);
  Tween::Scale(o, {2, 2, 2}, 0.1f).SetIgnoreTimeScale();
  engine().RunFor(0.2);
  EXPECT_EQ(o->transform()->localPosition.z, 0);
  EXPECT_EQ(o->transform()->localScale, Vector3(2));
  engine::Time::SetTimeScale(1);
  engine().RunFor(0.1);
  EXPECT_EQ(o->transform()->localPosition.z, 10);

  // OutBack overshoots on its way and lands on the end.
  float most = 0;
  Tween::LocalMoveX(o, 200, 0.5f).SetEase(Ease::OutBack);
  for (int i = 0; i < 30; ++i) {
    Frame();
    most = std::max(most, o->transform()->localPosition.x);
  }
  EXPECT_GT(most, 200);
  EXPECT_EQ(o->transform()->localPosition.x, 200);
}

TEST_F(TweenTest, KillByTargetStopsOrCompletesAndADestroyedTargetEndsSilently) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* img = engine::RectTransform::Create("Img", a)->gameObject()->AddComponent<engine::UiImage>();
  std::vector<std::string> done;
  Tween::Scale(a, {2, 2, 2}, 1).OnComplete([&] { done.push_back("scale a"); });
  Tween::Fade(img, 0, 1).OnComplete([&] { done.push_back("fade"); });
  Tween::Scale(b, {3, 3, 3}, 1).OnComplete([&] { done.push_back("scale b"); });
  engine().RunFor(0.5);
  EXPECT_NEAR(img->color.a, 0.5f, 1e-3f);

  // By object: its own tweens only (the image's object is a child of A).
  EXPECT_EQ(Tween::Kill(a), 1);
  EXPECT_EQ(Tween::Kill(img, true), 1);
  EXPECT_EQ(img->color.a, 0);
  EXPECT_EQ(done, (std::vector<std::string>{"fade"}));
  float aScale = a->transform()->localScale.x;
  engine().RunFor(0.2);
  EXPECT_EQ(a->transform()->localScale.x, aScale);

  engine().world().Destroy(b);
  engine().RunFor(1);
  EXPECT_EQ(done, (std::vector<std::string>{"fade"}));
  EXPECT_EQ(tweens().activeCount(), 0);
  EXPECT_EQ(Tween::Kill(a), 0);
}

TEST_F(TweenTest, FadesGroupsAndMovesUiObjects) {
  GameObject* panel = GameObject::Create("Panel");
  auto* rt = engine::RectTransform::Of(panel);
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  auto* img = panel->AddComponent<engine::UiImage>();
  img->color = {1, 0, 0, 1};
  Tween::Fade(group, 0.25f, 0.2f);
  Tween::ColorTo(img, {0, 0, 1, 0.5f}, 0.2f);
  Tween::AnchorMoveY(rt, -300, 0.2f);
  engine().RunFor(0.1);
  EXPECT_NEAR(group->alpha, 0.625f, 1e-3f);
  EXPECT_NEAR(img->color.r, 0.5f, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition().y, -150, 1e-2f);
  engine().RunFor(0.1);
  EXPECT_EQ(group->alpha, 0.25f);
  EXPECT_EQ(img->color, (engine::Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(rt->anchoredPosition().y, -300);
  // A local move of a UI object moves its anchored position with it.
  Tween::LocalMoveX(panel, 40, 0.1f);
  engine().RunFor(0.1);
  EXPECT_NEAR(rt->anchoredPosition().x, 40, 1e-3f);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingFromTheNext) {
  GameObject* o = GameObject::Create("Late");
  auto* starter = o->AddComponent<Starter>();
  int fired = 0;
  int chainedAt = -1;
  starter->once = [&] {
    Tween::LocalMoveX(o, 60, 0.1f).OnComplete([&] {
      // Chained from a callback: waits for the next frame as well.
      Tween::DelayedCall(o, 0, [&] { chainedAt = engine::Time::frameCount(); });
      ++fired;
    });
  };
  Frame();  // made in this frame's Update
  int made = engine::Time::frameCount();
  EXPECT_EQ(o->transform()->localPosition.x, 0);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(fired, 0);
  Frame();  // six frames of 1/60 s after the one it was made in
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(o->transform()->localPosition.x, 60);
  Frame();
  EXPECT_EQ(chainedAt, made + 7);
  // Null targets give handles that do nothing.
  Tween none = Tween::Scale(nullptr, {1, 1, 1}, 1).OnComplete([&] { ++fired; });
  EXPECT_FALSE(none.IsActive());
  none.Kill(true);
  EXPECT_EQ(fired, 1);
}

}  // namespace
