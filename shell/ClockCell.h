#pragma once
// A cell of the play scene's selection wheel: the slime's preview, its lock badge and
// the selection mark. The wheel binds records to its cells and tells them about taps
// (IWheelCell). Main thread only.

#include "engine/core/Component.h"
#include "play/IWheelCell.h"

namespace engine {
class UiImage;
}

class ClockCell : public engine::Component, public IWheelCell {
 public:
  // Set in the cell template.
  engine::Ref<engine::UiImage> Background;      // preview picture
  engine::Ref<engine::UiImage> TagImage;        // badge picture
  engine::Ref<engine::GameObject> SelectedImage;  // selection mark

  // Stores both; preview by the grid's rule; the mark shows exactly when `index` is
  // the play controller's current slime index; then the badge.
  void bindModel(const SlimeData& model, int index) override;
  // Opaque white first, then the badge table (no badge: no picture, transparent).
  void refreashTag(const SlimeData& model) override;
  // Selected: asks the play scene whether the slime at cellIndex may be switched to
  // (which opens the unlock or download dialog when not) and changes nothing when it
  // may not; otherwise marks the cell and turns the wheel to it. Deselected: clears
  // the mark.
  void OnSelectChange(bool selected) override;
  void ChangeChooseState() override;

  static void Register(engine::ComponentRegistry& registry);
};
