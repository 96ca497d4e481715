/*
 * Keeps the edited text in text_ and copies it to the text component, placeholder and caret
 * through Refresh. Edits from typing and from code both pass through SetText, which filters,
 * limits, redraws and then notifies. Selection drives focus: OnSelect starts an edit, while
 * OnDeselect or disabling ends it. focusTime_ is the zero point of the caret's blinking.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Printable characters only; broken UTF-8 bytes are dropped as well.
std::string Printable(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // The lead byte tells the sequence length; 0 marks a byte that can't start one.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > in.size()) {
      ++i;
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) ok &= IsContinuation(static_cast<unsigned char>(in[i + k]));
    if (ok && !(len == 1 && (c < 0x20 || c == 0x7F))) out.append(in, i, len);
    // A broken sequence skips only its first byte, so a valid character right behind it is kept.
    i += ok ? len : 1;
  }
  return out;
}

}  // namespace

// The limit counts code points, not bytes, and cuts at the start of a character: "aéb" with limit
// 2 keeps 3 bytes, "aé".
std::string InputField::Limited(std::string value) const {
  value = Printable(value);
  if (characterLimit <= 0) return value;
  size_t chars = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(value[i]))) continue;
    if (chars == size_t(characterLimit)) {
      value.resize(i);
      break;
    }
    ++chars;
  }
  return value;
}

void InputField::SetText(std::string value) {
  value = Limited(std::move(value));
  // Compared after limiting, so typing into a full field raises no event.
  if (value == text_) return;
  text_ = std::move(value);
  Refresh();
  onValueChanged.Invoke(text_);
}

UiImage* InputField::caret() const { return caret_.get(); }

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  focusTime_ = Engine::Get().time().unscaledTime;
  Engine::Get().input().textInputActive = true;
  Refresh();
}

// focused_ is cleared before onEndEdit runs, so a handler that calls this again returns at once
// and the event isn't repeated.
void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  if (Engine* e = Engine::TryGet()) e->input().textInputActive = false;
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect(const PointerEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(const PointerEventData& e) {
  Selectable::OnDeselect(e);
  DeactivateInputField();
}

void InputField::OnDisable() {
  // Disabling mid-edit still switches text input off and reports onEndEdit.
  DeactivateInputField();
  Selectable::OnDisable();
}

// Backspace applies before typed text, so both in one frame replace the last character, with a
// single onValueChanged.
void InputField::OnUpdateSelected(const PointerEventData&) {
  if (!focused_) return;
  const InputState& in = Engine::Get().input();
  std::string next = text_;
  if (in.backspacePressed && !next.empty()) {
    // Steps back over continuation bytes so a multi-byte character is removed whole.
    size_t i = next.size() - 1;
    while (i > 0 && IsContinuation(static_cast<unsigned char>(next[i]))) --i;
    next.resize(i);
  }
  if (!in.textInput().empty()) next += in.textInput();
  if (next != text_) {
    SetText(std::move(next));
    // Typing shows the caret at once.
    focusTime_ = Engine::Get().time().unscaledTime;
  }
  if (in.enterPressed) {
    if (EventSystem::current().currentSelectedGameObject() == gameObject())
      EventSystem::current().SetSelectedGameObject(nullptr);
    else
      DeactivateInputField();
  }
}

void InputField::LateUpdate() { Refresh(); }

// Safe to repeat: objects are switched only when their state differs. LateUpdate calls it to keep
// the blink and the caret position current.
void InputField::Refresh() {
  Text* t = textComponent.get();
  if (t) t->text = text_;
  if (Graphic* p = placeholder.get()) {
    bool show = text_.empty();
    if (p->gameObject()->activeSelf() != show) p->gameObject()->SetActive(show);
  }
  if (!t) return;
  // The caret is made on first focus and then reused.
  if (!caret_ && focused_) {
    RectTransform* rt = RectTransform::Create("Caret", t->gameObject());
    UiImage* img = rt->gameObject()->AddComponent<UiImage>();
    // Keeps the caret from taking pointer hits.
    img->raycastTarget = false;
    caret_ = img;
  }
  UiImage* img = caret_.get();
  if (!img) return;
  double elapsed = Engine::Get().time().unscaledTime - focusTime_;
  // The caret shows during the first half of each cycle: at rate 0.85, 0.5 s gives 0.425 (on) and
  // 1 s gives 0.85 (off).
  bool on = caretBlinkRate <= 0 || std::fmod(elapsed * caretBlinkRate, 1.0) < 0.5;
  bool visible = focused_ && on;
  if (img->gameObject()->activeSelf() != visible) img->gameObject()->SetActive(visible);
  if (!visible) return;
  img->color = caretColor;
  RectTransform* crt = img->rectTransform();
  RectTransform* trt = t->rectTransform();
  if (!crt || !trt) return;
  crt->anchorMin = crt->anchorMax = Vector2(0.5f);
  crt->pivot = Vector2(0, 0);
  float h = t->lineHeightLocal();
  crt->sizeDelta = {caretWidth, h};
  // The caret is anchored at the text rectangle's centre, so the centre is subtracted: an end at
  // (60, 10) with centre (100, 20) gives (-40, -10).
  crt->SetAnchoredPosition(t->EndOfTextLocal() - trt->rect().center());
}

}  // namespace engine
