#pragma once
// Base of view controllers: a component on a view's root object that the window
// manager tells when the view comes into sight, goes out of sight, is covered, is
// uncovered or is about to close. All notifications run on the main thread, inside the
// window manager's call that caused them.

#include <optional>

#include "engine/core/Component.h"
#include "shell/WindowViewInfo.h"

class WindowViewController : public engine::Component {
 public:
  // Whether the view hides what lies below it.
  virtual bool IsOpaque() { return true; }
  // The view became visible; `previousView` is the view below it, or none.
  virtual void ViewDidAppear(const WindowViewInfo* previousView) {}
  // An opaque view `topView` was shown above it.
  virtual void ViewDidDisappear(const WindowViewInfo& topView) {}
  // Any view `topView` was shown directly above it.
  virtual void ViewIsCovered(const WindowViewInfo& topView) {}
  // The view directly above it, `closedView`, was closed (none when nothing closed).
  virtual void ViewIsUncovered(const WindowViewInfo* closedView) {}
  // The view is about to be removed.
  virtual void ViewWillClose() {}

  static void Register(engine::ComponentRegistry& registry);
};
