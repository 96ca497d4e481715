#pragma once
// A one-line text field. Pressing it selects it and starts editing: the platform's
// text input is switched on (InputState::textInputActive), typed text is appended at
// the end (control characters dropped, at most characterLimit characters when
// non-zero), Backspace removes the last character, Enter or a press elsewhere ends
// editing. The shown text goes to `textComponent`; `placeholder` shows while the text
// is empty; a blinking caret (a child "Caret" image of the text object) follows the
// last character while editing. onValueChanged runs on every edit, onEndEdit when
// editing ends.

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Text;
class UiImage;

class InputField : public Selectable, public IUpdateSelectedHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  float caretWidth = 2;          // canvas units
  float caretBlinkRate = 0.85f;  // blinks per second; 0: steady
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  void OnDisable() override;
  void LateUpdate() override;

  const std::string& text() const { return text_; }
  // Sets the text (cut to characterLimit); onValueChanged when it changed.
  void SetText(std::string value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // The caret image while it exists (for looks and tests).
  UiImage* caret() const;

  void OnSelect(const PointerEventData& eventData) override;
  void OnDeselect(const PointerEventData& eventData) override;
  void OnUpdateSelected(const PointerEventData& eventData) override;

 private:
  void Refresh();
  std::string Limited(std::string value) const;

  std::string text_;
  bool focused_ = false;
  double focusTime_ = 0;
  Ref<UiImage> caret_;
};

}  // namespace engine
