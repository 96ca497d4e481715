/*
 * Holds the mouse, text and touch state of a frame and derives the press, release and touch phases
 * from it. InputState compares the held buttons with the copy EndFrame took, so EndFrame must run
 * once a frame, after everything that reads the edges. The static Input functions keep no state
 * and forward to the current engine's InputState. TouchTracker works separately, comparing
 * successive finger lists to build touches in the form SetTouches accepts.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Engine.h"

namespace engine {

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "cancelled";
  }
  return "?";
}

// Matches the whole name, case included, and accepts both spellings of cancelled. An unknown name
// returns false and leaves `out` unchanged.
bool ParseTouchPhase(const char* text, TouchPhase& out) {
  static const struct {
    const char* name;
    TouchPhase phase;
  } table[] = {{"began", TouchPhase::Began},           {"moved", TouchPhase::Moved},
               {"stationary", TouchPhase::Stationary}, {"ended", TouchPhase::Ended},
               {"cancelled", TouchPhase::Canceled},    {"canceled", TouchPhase::Canceled}};
  for (auto& e : table)
    if (std::strcmp(text, e.name) == 0) {
      out = e.phase;
      return true;
    }
  return false;
}

void InputState::SetMouse(Vector2 position, bool leftHeld, bool rightHeld, bool middleHeld) {
  mouse_ = position;
  held_[0] = leftHeld;
  held_[1] = rightHeld;
  held_[2] = middleHeld;
}

bool InputState::GetMouseButton(int b) const { return b >= 0 && b < 3 && held_[b]; }
// True from the SetMouse that presses the button until EndFrame copies held_ to prevHeld_; after
// that only GetMouseButton stays true.
bool InputState::GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && held_[b] && !prevHeld_[b]; }
bool InputState::GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && !held_[b] && prevHeld_[b]; }

void InputState::AddTextInput(std::string_view utf8) {
  // The min keeps the unsigned subtraction from wrapping. With 1022 bytes stored, room is 2:
  // adding "a" plus a two-byte character would cut inside that character, so the cut steps back to
  // 1 and only "a" is kept.
  size_t room = kMaxTextInputBytes - std::min(kMaxTextInputBytes, textInput_.size());
  if (utf8.size() > room) {
    // Cut at a character boundary.
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    utf8 = utf8.substr(0, cut);
  }
  textInput_.append(utf8);
}

void InputState::EndFrame() {
  // held_ itself is not cleared, so a button stays down until SetMouse reports it released.
  for (int i = 0; i < 3; ++i) prevHeld_[i] = held_[i];
  scroll_ = Vector2(0);
  textInput_.clear();
  backspacePressed = false;
  enterPressed = false;
}

int Input::touchCount() { return int(Engine::Get().input().touches().size()); }
Touch Input::GetTouch(int index) {
  auto& t = Engine::Get().input().touches();
  // A bad index gives a default Touch, which reads as finger 0 in phase Began; check against
  // touchCount first.
  return index >= 0 && index < int(t.size()) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::touches() { return Engine::Get().input().touches(); }
Vector2 Input::mousePosition() { return Engine::Get().input().mousePosition(); }
bool Input::GetMouseButton(int b) { return Engine::Get().input().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return Engine::Get().input().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return Engine::Get().input().GetMouseButtonUp(b); }
bool Input::IsPointerOverUI(int pointerId) { return Engine::Get().input().IsPointerOverUI(pointerId); }

std::vector<Touch> TouchTracker::Next(const std::vector<Finger>& down, float deltaTime) {
  std::vector<Touch> out;
  std::vector<Known> next;
  for (const Finger& f : down) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.pressure = f.pressure;
    t.deltaTime = deltaTime;
    const Known* prev = nullptr;
    for (auto& k : known_)
      if (k.id == f.id) prev = &k;
    if (!prev) {
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = f.position - prev->position;
      t.phase = t.deltaPosition == Vector2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    out.push_back(t);
    next.push_back({f.id, f.position});
  }
  // Known fingers missing from `down` end at their last position with zero movement. With 1 and 2
  // known and 2 and 3 down, 2 moves or rests, 3 begins and 1 ends.
  for (auto& k : known_) {
    bool still = false;
    for (auto& f : down) still |= f.id == k.id;
    if (!still) {
      Touch t;
      t.fingerId = k.id;
      t.position = k.position;
      t.phase = TouchPhase::Ended;
      t.deltaTime = deltaTime;
      out.push_back(t);
    }
  }
  // Forgetting the ended fingers here is what limits Ended to one frame; an id that returns later
  // starts again with Began.
  known_ = std::move(next);
  return out;
}

}  // namespace engine
