#pragma once
// A clickable selectable: onClick runs when a press and release with the left button
// (or a finger) land on the button without a drag, while it is interactable.
//
//   button->onClick.AddListener([] { ... });

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace engine
