#pragma once
// Scale of a root canvas. ScaleWithScreenSize (the default) makes a layout designed
// for `referenceResolution` fit any screen: with MatchWidthOrHeight the scale is
// 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight), so 0 keeps the width,
// 1 the height and values between blend in log space; Expand takes the smaller ratio
// (all of the reference area stays visible), Shrink the larger. ConstantPixelSize
// uses `scaleFactor` as it is.
//
// With keepReferenceAspect a screen wider than the reference's aspect (a landscape or
// wide window for a portrait layout) gets the layout whole: the scale follows the
// height, and the root canvas is as wide as the reference, centred on the screen, so
// that what the layout stretches across its width stays in that column.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vector2 referenceResolution{750, 1334};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 width .. 1 height
  bool keepReferenceAspect = false;

  // Pixels per canvas unit on a screen of this size (pixels); never zero or negative.
  float ScaleFor(int screenWidth, int screenHeight) const;
  // The screen is wider than the reference's aspect and keepReferenceAspect holds: the
  // root canvas is the centred column of the reference's width.
  bool KeepsColumn(int screenWidth, int screenHeight) const;
};

}  // namespace engine
