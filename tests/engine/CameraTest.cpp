/*
 * Checks how a camera maps screen pixels to world rays and back, in perspective and orthographic
 * views, and which camera counts as the main one. The tests place cameras through one fixture
 * helper and compare against the fixture's screen size, so pixel numbers such as 375 and 667
 * depend on it. They fix the conventions that callers rely on: an unrotated camera looks along +z,
 * pixels count from the bottom-left corner, and the z of a screen point is depth in front of the
 * camera. The matrices are checked separately against the same axes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/common/EngineTest.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::Camera;
using engine::GameObject;
using engine::Ray;
using engine::Vector2;
using engine::Vector3;
using enginetest::Near;
using enginetest::Near2;

namespace {

class CameraTest : public testing_support::EngineTest {
 protected:
  // The angles are in degrees. The tests compare world-space results with this local position, so
  // the object must stay without a parent.
  Camera* MakeCamera(Vector3 position, Vector3 euler, const std::string& name = "cam") {
    GameObject* o = GameObject::Create(name);
    o->transform()->localPosition = position;
    o->transform()->SetLocalEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
  Vector2 Center() const { return {375, 667}; }  // the fixture's 750 x 1334 screen
};

struct Pose {
  Vector3 position, euler;
};
// The poses are unrotated, straight down, turned about all three axes at once, and a negative
// pitch with a yaw beyond 180. Mistakes in sign or rotation order can cancel out in the first and
// show up in the others.
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}}, {{0, 17, 0}, {90, 0, 0}}, {{1, 2, 3}, {30, 45, 10}}, {{-4, 0.5f, 9}, {-20, 200, 0}}};

TEST_F(CameraTest, ScreenCentreRayIsTheForwardAxis) {
  for (bool ortho : {false, true}) {
    for (const Pose& p : kPoses) {
      Camera* cam = MakeCamera(p.position, p.euler);
      cam->orthographic = ortho;
      SCOPED_TRACE(::testing::Message() << (ortho ? "ortho " : "perspective ") << p.euler.x << "," << p.euler.y << ","
                                        << p.euler.z);
      Ray r = cam->ScreenPointToRay(Center());
      Vector3 fwd = cam->transform()->forward();
      EXPECT_TRUE(Near(r.direction, fwd));
      EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
      // The origin lies nearClipPlane ahead of the camera in both projections, not at the camera's
      // position.
      EXPECT_TRUE(Near(r.origin, p.position + fwd * cam->nearClipPlane)) << "rays start on the near plane";
      // Removing the camera at once keeps the world from filling up with one per pose.
      engine().world().DestroyImmediate(cam->gameObject());
    }
  }
}

TEST_F(CameraTest, WorldToScreenPointInvertsScreenPointToRay) {
  // The last point lies left of the screen, so the mapping must carry on past the edges without
  // clamping.
  const Vector2 points[] = {{0, 0}, {750, 1334}, {375, 667}, {100, 1200}, {700, 30}, {-50, 400}};
  for (bool ortho : {false, true}) {
    for (const Pose& p : kPoses) {
      Camera* cam = MakeCamera(p.position, p.euler);
      cam->orthographic = ortho;
      cam->orthographicSize = 4;
      for (const Vector2& s : points) {
        SCOPED_TRACE(::testing::Message() << (ortho ? "ortho " : "perspective ") << p.euler.x << "," << p.euler.y
                                          << " screen " << s.x << "," << s.y);
        Ray r = cam->ScreenPointToRay(s);
        // The ray already begins on the near plane, so a point 7.5 further along it is deeper than
        // that plane in either projection.
        Vector3 world = r.GetPoint(7.5f);
        Vector3 back = cam->WorldToScreenPoint(world);
        EXPECT_TRUE(Near2({back.x, back.y}, s, 0.05f));
        EXPECT_GT(back.z, cam->nearClipPlane) << "z is the depth in front of the camera";
        // The depth in back.z is what makes the way back unique, since a pixel alone stands for a
        // whole ray.
        EXPECT_TRUE(Near(cam->ScreenToWorldPoint(back), world, 1e-3f));
      }
      engine().world().DestroyImmediate(cam->gameObject());
    }
  }
}

TEST_F(CameraTest, DownwardCameraHasScreenTopTowardsPlusZ) {
  // A pitch of 90 turns forward to straight down and the camera's up from +y to +z.
  Camera* cam = MakeCamera({0, 17, 0}, {90, 0, 0});
  EXPECT_TRUE(Near(cam->transform()->forward(), {0, -1, 0}));
  Ray top = cam->ScreenPointToRay({375, 1334});
  Ray right = cam->ScreenPointToRay({750, 667});
  Ray bottomLeft = cam->ScreenPointToRay({0, 0});
  EXPECT_GT(top.direction.z, 0.1f) << "the top edge of the screen looks towards +z";
  EXPECT_NEAR(top.direction.x, 0, 1e-5f);
  EXPECT_GT(right.direction.x, 0.1f) << "the right edge looks towards +x";
  EXPECT_LT(bottomLeft.direction.x, 0);
  EXPECT_LT(bottomLeft.direction.z, 0) << "pixels count from the bottom-left corner";

  Vector3 ahead = cam->WorldToScreenPoint({0, 0, 5});
  Vector3 toRight = cam->WorldToScreenPoint({5, 0, 0});
  EXPECT_GT(ahead.y, 667);
  EXPECT_NEAR(ahead.x, 375, 1e-2f);
  EXPECT_GT(toRight.x, 375);
  // The origin is directly below, so its depth is the camera's height.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).z, 17, 1e-4f);
}

TEST_F(CameraTest, FieldOfViewIsVerticalAndAspectFollowsTheScreen) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 60;
  Ray top = cam->ScreenPointToRay({375, 1334});
  // The 60 degree field spans the full height, so the top edge is 30 degrees from the axis.
  EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * engine::kRad2Deg, 30, 1e-3f);
  EXPECT_NEAR(cam->aspect(), 750.0f / 1334.0f, 1e-6f);
  Ray side = cam->ScreenPointToRay({750, 667});
  // The half width at depth 1 is the half height times the aspect: 0.577 x 0.562 is about 0.325.
  float expectedHalfWidth = std::tan(30 * engine::kDeg2Rad) * 750.0f / 1334.0f;
  EXPECT_NEAR(side.direction.x / side.direction.z, expectedHalfWidth, 1e-4f);

  // The existing camera must follow the new size without being set up again. The centre moves to
  // (667, 375), which the rays below use.
  engine().SetScreenSize(1334, 750);
  EXPECT_NEAR(cam->aspect(), 1334.0f / 750.0f, 1e-6f);
  EXPECT_TRUE(Near(cam->ScreenPointToRay({667, 375}).direction, {0, 0, 1}));

  cam->orthographic = true;
  cam->orthographicSize = 5;
  Ray orthoTop = cam->ScreenPointToRay({667, 750});
  EXPECT_TRUE(Near(orthoTop.direction, {0, 0, 1}));
  EXPECT_NEAR(orthoTop.origin.y, 5, 1e-4f) << "orthographicSize is half the view height";
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0}, "first");
  Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0}, "tagged");
  // With no tag set, the camera created first is chosen.
  EXPECT_EQ(Camera::main(), first);
  tagged->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), tagged);
  // The tag does not help a disabled camera, so the choice falls back to the untagged one. An
  // inactive object rules its camera out in the same way, which leaves none.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  first->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ViewAndProjectionMapForwardToTheScreenCentre) {
  Camera* cam = MakeCamera({1, 2, 3}, {30, 45, 10});
  Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 10.0f;
  // The matrices apply from right to left: world to view, then view to clip.
  engine::Vector4 clip = cam->projectionMatrix() * cam->viewMatrix() * engine::Vector4(ahead, 1);
  // Dividing by w is meaningful for a point in front. A negative w would flip the signs of x and
  // y.
  ASSERT_GT(clip.w, 0) << "in front of the camera";
  EXPECT_NEAR(clip.x / clip.w, 0, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w, 0, 1e-4f);
  // The pose includes a roll of 10 degrees, so the camera's own up has to be used; the world's up
  // would not point to the top of the screen.
  Vector3 upPoint = ahead + cam->transform()->up();
  engine::Vector4 clipUp = cam->projectionMatrix() * cam->viewMatrix() * engine::Vector4(upPoint, 1);
  EXPECT_GT(clipUp.y / clipUp.w, 0.01f) << "camera up is screen up";
  Vector3 rightPoint = ahead + cam->transform()->right();
  engine::Vector4 clipRight = cam->projectionMatrix() * cam->viewMatrix() * engine::Vector4(rightPoint, 1);
  EXPECT_GT(clipRight.x / clipRight.w, 0.01f) << "camera right is screen right";
}

}  // namespace
