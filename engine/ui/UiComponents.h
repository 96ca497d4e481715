#pragma once
// Template registration of the UI components, by their class names (UiImage as
// "Image"), with their fields:
//   RectTransform  anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition,
//                  offsetMin, offsetMax (applied after the other fields)
//   Canvas         renderMode (0 / "ScreenSpaceOverlay", 1 / "ScreenSpaceCamera"),
//                  worldCamera, sortingOrder, overrideSorting
//   CanvasScaler   uiScaleMode, scaleFactor, referenceResolution, screenMatchMode,
//                  matchWidthOrHeight
//   CanvasGroup    alpha, interactable, blocksRaycasts, ignoreParentGroups
//   GraphicRaycaster, RectMask (also as "RectMask2D")
//   Image          sprite ("UI/icon", or "UI/atlas:name" for a sprite of an atlas),
//                  color, raycastTarget, material, imageType (as "type" names the
//                  component), preserveAspect, fillCenter, fillMethod, fillAmount,
//                  fillOrigin, border, pixelsPerUnitMultiplier
//   RawImage       texture, uvRect [x, y, w, h], color, raycastTarget, material
//   Text           text, fontSize, color, alignment (0..8 or "MiddleCenter" ...),
//                  bold, wordWrap, lineSpacing, font, raycastTarget
//   Button, Slider, Scrollbar, InputField: interactable, transition, targetGraphic,
//                  normalColor, highlightedColor, pressedColor, selectedColor,
//                  disabledColor, colorMultiplier, fadeDuration, and
//     Slider       minValue, maxValue, value, wholeNumbers, fillRect, handleRect, direction
//     Scrollbar    handleRect, direction, value, size
//     InputField   text, textComponent, placeholder, characterLimit, caretColor,
//                  caretWidth, caretBlinkRate
//   ScrollRect     content, viewport, horizontal, vertical, movementType, elasticity,
//                  inertia, decelerationRate, scrollSensitivity, horizontalScrollbar,
//                  verticalScrollbar, horizontalScrollbarVisibility,
//                  verticalScrollbarVisibility
//   GridLayoutGroup cellSize, spacing, padding [left, right, top, bottom],
//                  startCorner, childAlignment, constraint, constraintCount
//   ContentSizeFitter horizontalFit, verticalFit
// Enum fields take their number or their name. When `registry` is the current
// engine's, the tween manager and the UI system are installed into that engine as
// well (this runs while the engine is built, before any frame).

namespace engine {
class ComponentRegistry;
void RegisterUiComponents(ComponentRegistry& registry);
}  // namespace engine
