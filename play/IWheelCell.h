#pragma once
// What the selection wheel (LoopCircleGridsCounterClockwise) needs of one of its
// cells. The wheel finds it with GetComponent<IWheelCell>() on each cell object made
// from its cell template, so the cell component (ClockCell of the shell) derives from
// engine::Component and from this interface. Main thread only.

#include "content/JsonDump.h"

class IWheelCell {
 public:
  virtual ~IWheelCell() = default;

  int cellIndex = -1;     // catalog index the cell shows
  SlimeData slimeModel;   // the record the cell shows

  // Shows record `model` at catalog index `index` (stores both, preview, selection
  // mark, badge). Called when the ring is built and whenever a cell wraps around.
  virtual void bindModel(const SlimeData& model, int index) = 0;
  // Re-badges the cell for `model` (lock and download state).
  virtual void refreashTag(const SlimeData& model) = 0;
  // After a tap on the wheel: true for the tapped cell, false for every other one.
  // The tapped cell checks the lock and switches the slime.
  virtual void OnSelectChange(bool selected) = 0;
  // Shows the selection mark.
  virtual void ChangeChooseState() = 0;
};
