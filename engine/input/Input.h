#pragma once
// Touches and mouse of the current frame, in window pixels with the origin at the
// bottom-left corner (y up). The platform layer or the automation driver feeds them
// before each frame.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0};
  Vector2 deltaPosition{0};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  float pressure = 1.0f;
  float deltaTime = 0;
};

const char* TouchPhaseName(TouchPhase phase);
bool ParseTouchPhase(const char* text, TouchPhase& out);

class InputState {
 public:
  // Replaces this frame's touches.
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  const std::vector<Touch>& touches() const { return touches_; }

  // Mouse: position and button state; down/up edges are derived per frame.
  void SetMouse(Vector2 position, bool leftHeld, bool rightHeld = false, bool middleHeld = false);
  void SetScroll(Vector2 delta) { scroll_ = delta; }
  Vector2 mousePosition() const { return mouse_; }
  Vector2 mouseScrollDelta() const { return scroll_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  bool mousePresent = true;

  // Keyboard text of this frame from the platform's text input (UTF-8, as typed) and
  // the editing keys; cleared by EndFrame. AddTextInput keeps at most
  // kMaxTextInputBytes per frame.
  void AddTextInput(std::string_view utf8);
  const std::string& textInput() const { return textInput_; }
  bool backspacePressed = false;
  bool enterPressed = false;
  // Set by the UI while a text field is being edited; the platform then delivers text
  // input (and shows its on-screen keyboard where there is one).
  bool textInputActive = false;
  static constexpr size_t kMaxTextInputBytes = 1024;

  // Called by the frame loop after a frame's callbacks: clears per-frame edges.
  void EndFrame();

  // Answers "is this pointer over an interface widget" (-1: the mouse). The UI layer
  // installs the real test; without one the answer is false.
  std::function<bool(int pointerId)> pointerOverUI;
  bool IsPointerOverUI(int pointerId = -1) const { return pointerOverUI && pointerOverUI(pointerId); }

 private:
  std::vector<Touch> touches_;
  Vector2 mouse_{0};
  Vector2 scroll_{0};
  std::string textInput_;
  bool held_[3] = {false, false, false};
  bool prevHeld_[3] = {false, false, false};
};

// Static facade over the current engine's input.
class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool IsPointerOverUI(int pointerId = -1);
};

// Turns per-frame finger states (down or not, position) into touches with phases and
// movement, as a platform layer sees them.
class TouchTracker {
 public:
  struct Finger {
    int id;
    Vector2 position;
    float pressure = 1.0f;
  };
  // `down`: the fingers on the screen this frame. Fingers that left get one Ended touch.
  std::vector<Touch> Next(const std::vector<Finger>& down, float deltaTime);

 private:
  struct Known {
    int id;
    Vector2 position;
  };
  std::vector<Known> known_;
};

}  // namespace engine
