/*
 * Turns a screen size into pixels per canvas unit; the column test goes before the match mode, and
 * 1 is the fallback for unusable sizes or results.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool CanvasScaler::KeepsColumn(int screenWidth, int screenHeight) const {
  // Compares aspects by cross-multiplying: a 1334 x 750 screen against a 750 x 1334 reference
  // gives 1779556 > 562500, so it passes; an equal aspect does not.
  return keepReferenceAspect && uiScaleMode == ScaleMode::ScaleWithScreenSize && screenWidth > 0 &&
         screenHeight > 0 && referenceResolution.x > 0 && referenceResolution.y > 0 &&
         float(screenWidth) * referenceResolution.y > float(screenHeight) * referenceResolution.x;
}

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
  float s = 1;
  if (uiScaleMode == ScaleMode::ConstantPixelSize) {
    s = scaleFactor;
  } else if (KeepsColumn(screenWidth, screenHeight)) {
    s = float(screenHeight) / referenceResolution.y;
  } else if (screenWidth > 0 && screenHeight > 0 && referenceResolution.x > 0 && referenceResolution.y > 0) {
    float rw = float(screenWidth) / referenceResolution.x, rh = float(screenHeight) / referenceResolution.y;
    switch (screenMatchMode) {
      case ScreenMatchMode::MatchWidthOrHeight: {
        float m = Clamp01(matchWidthOrHeight);
        // Ratios 2 and 0.5 with m = 0.5 have logs 1 and -1, so s is 1, where a linear blend would
        // give 1.25.
        s = std::exp2(std::log2(rw) + (std::log2(rh) - std::log2(rw)) * m);
        break;
      }
      case ScreenMatchMode::Expand: s = std::min(rw, rh); break;
      case ScreenMatchMode::Shrink: s = std::max(rw, rh); break;
    }
  }
  // A broken setting must not collapse or invert the whole UI.
  return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

}  // namespace engine
