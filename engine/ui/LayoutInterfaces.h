#pragma once
// How components take part in the UI layout pass, which runs top-down over every
// active canvas each frame (before pointer events, and again before drawing): on each
// object, self controllers (ContentSizeFitter) size it first, then layout groups
// (GridLayoutGroup) place its children, then the children are laid out.

namespace engine {

// Something with a size of its own (a layout group's children, a text, a sprite), in
// local units.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float minWidth() { return 0; }
  virtual float minHeight() { return 0; }
  virtual float preferredWidth() = 0;
  virtual float preferredHeight() = 0;
};

// Sizes its own RectTransform.
class ILayoutSelfController {
 public:
  virtual ~ILayoutSelfController() = default;
  virtual void FitSelf() = 0;
};

// Places the RectTransforms of its children.
class ILayoutGroup {
 public:
  virtual ~ILayoutGroup() = default;
  virtual void ArrangeChildren() = 0;
};

}  // namespace engine
