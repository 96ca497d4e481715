#pragma once
// Base of the interactive widgets (Button, Slider, Scrollbar, InputField): the
// interactable switch and the colour tint transition of the target graphic (the
// Graphic on the same object unless set): normal, highlighted (a pointer inside),
// pressed, selected and disabled colours, faded over fadeDuration unscaled seconds.
// Input is ignored while not interactable, here or through a CanvasGroup.

#include <set>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{1, 1, 1, 1};  // a pressed button stays selected: no lingering tint
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // interactable here and allowed by the canvas groups above.
  bool IsInteractable() const;
  State currentState() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnPointerEnter(const PointerEventData& eventData) override;
  void OnPointerExit(const PointerEventData& eventData) override;
  void OnSelect(const PointerEventData& eventData) override;
  void OnDeselect(const PointerEventData& eventData) override;

 protected:
  void ApplyState(bool instant);

 private:
  std::set<int> inside_;  // pointers inside
  bool pressed_ = false;
  bool selected_ = false;
  State shown_ = State::Normal;
  bool shownOnce_ = false;
};

}  // namespace engine
