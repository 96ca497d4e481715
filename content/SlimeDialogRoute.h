#pragma once
// How a slime dialog (the download window, the video unlock dialog) closes and hands
// its slime on once it can be played. A dialog whose route is empty takes the home
// page's road: it closes the top pop-up view of the window manager and opens the
// slime's play screen. A scene that hosts such a dialog as one of its own panels (the
// play scene, whose dialogs stand outside the window manager's stacks) gives it a
// route of its own. Main thread only.

#include <functional>

#include "content/JsonDump.h"

struct SlimeDialogRoute {
  // Closes the dialog: its close button, and right before `ready`.
  std::function<void()> close;
  // The slime can be played now (its package is stored, or it was unlocked); the
  // dialog has just been closed through `close`.
  std::function<void(const SlimeData&)> ready;

  bool empty() const { return !close && !ready; }
};
