/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into the input state of
 * each frame. After a successful Open, PumpEvents is called per frame: HandleEvent folds the
 * queued events into lasting button, finger and pinned-touch state, and the result goes to the
 * tracker and the InputState. A press and release that fall into one pump are stretched over two,
 * so that the press is still seen. Ids of touches whose end is not yet reported stay reserved.
 * Close undoes a complete or a partial Open.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/platform/DriverLibraries.h"
#include "engine/util/Log.h"

namespace engine {

namespace {

// SDL keeps these attributes globally and reads them when the window and context are made, so this
// must run before each attempt. The reset drops what an earlier attempt or other code left behind.
void SetContextAttributes(int samples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2. Other
// buttons give -1 and are ignored by the caller.
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
  }
  return -1;
}

}  // namespace

SdlPlatform::SdlPlatform() = default;
SdlPlatform::~SdlPlatform() { Close(); }

bool SdlPlatform::Open(const PlatformOptions& options, std::string& error) {
  if (window_) {
    error = "the platform window is already open";
    return false;
  }
  if (options.offscreen) {
    // Overrides an SDL_VIDEODRIVER from the environment too.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    resetDriverHint_ = true;
  }
  // Touches are read as touches: no mouse events made from them, no touches from the
  // mouse (both are filtered below as well).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL could not start its video subsystem: ") + SDL_GetError();
    // This path returns without Close, so the override is taken back here; otherwise a later Open
    // for a visible window would still be offscreen.
    if (resetDriverHint_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    resetDriverHint_ = false;
    return false;
  }
  // From here on failures go through Close, which uses this flag and the two handles to tell what
  // has to be undone.
  sdlStarted_ = true;

  int width = std::max(options.width, 1), height = std::max(options.height, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  int samples = std::clamp(options.msaaSamples, 0, 16);
  std::string why;
  // With msaaSamples 4 the attempts ask for 4 and then 0 samples. With 0 there is one attempt,
  // since a second would ask for the same thing. After two failures, the error of the last one is
  // reported.
  for (int attempt = 0; attempt < 2 && !context_; ++attempt) {
    // The pixel format is fixed when the window is made, so a retry without
    // multisampling needs a new window.
    int want = attempt == 0 ? samples : 0;
    if (attempt == 1 && samples == 0) break;
    SetContextAttributes(want);
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
      why = std::string("SDL could not create the window: ") + SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      why = std::string("SDL could not create an OpenGL 3.3 core context: ") + SDL_GetError();
      // Clearing the handle as well keeps Close from destroying the window a second time if the
      // retry fails.
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      if (want > 0)
        Log::Warning("platform: no context with " + std::to_string(want) + "x multisampling, retrying without");
    }
  }
  if (!context_) {
    error = why;
    Close();
    return false;
  }
  if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
    error = std::string("SDL could not make the OpenGL context current: ") + SDL_GetError();
    Close();
    return false;
  }
#if defined(SLIMETOY_SANITIZERS)
  // Runs once the context exists, because creating it is what brings in the driver's libraries.
  DriverLibraries::KeepLoaded();
#endif
  vsync_ = false;
  // A refused interval falls back to 0, so vsync_ tells what was obtained rather than what was
  // asked for.
  if (options.vsync && SDL_GL_SetSwapInterval(1) == 0) {
    vsync_ = true;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  int got = 0;
  // The count the context really has, which may differ from the one requested; 0 when it cannot be
  // read.
  samples_ = SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) == 0 ? got : 0;
  // Close leaves these three flags alone, so they are reset here for a window that is opened
  // again.
  quitRequested_ = false;
  focused_ = true;
  minimized_ = false;
  // Text input (and an on-screen keyboard) only while a text field asks for it.
  SDL_StopTextInput();
  RefreshSizes();
  Log::Info("platform: " + std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + " window " +
            std::to_string(windowW_) + "x" + std::to_string(windowH_) + ", drawable " + std::to_string(drawableW_) +
            "x" + std::to_string(drawableH_));
  return true;
}

// May be called repeatedly and after a partial Open, since each handle and flag is checked and
// then cleared. The order matters: the context goes before its window, and both go before the
// video subsystem.
void SdlPlatform::Close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) {
    // Only what Open started: SDL audio or controllers opened elsewhere keep running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    sdlStarted_ = false;
  }
  if (resetDriverHint_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  resetDriverHint_ = false;
  drawableW_ = drawableH_ = windowW_ = windowH_ = 0;
  // Input state goes too, so a finger or button held while closing is not still down after the
  // next Open.
  fingers_.clear();
  unreportedEnds_.clear();
  pinned_ = unpinAfterPump_ = pinReported_ = false;
  for (int i = 0; i < 3; ++i) buttons_[i] = buttonReported_[i] = releaseAfterPump_[i] = false;
  tracker_ = TouchTracker();
  keys_.clear();
}

void SdlPlatform::SwapBuffers() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void SdlPlatform::RefreshSizes() {
  if (!window_) return;
  // The window size is in screen coordinates and the drawable size in pixels; they differ on
  // high-density displays.
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
}

// Converts from window coordinates with y down to drawable pixels with y up. In an 800x600 window
// with a 1600x1200 drawable, the mouse at (100, 50) gives (200, 1100). A zero window size uses
// scale 1 instead of dividing by zero.
Vector2 SdlPlatform::MouseInDrawable() const {
  float sx = windowW_ > 0 ? float(drawableW_) / float(windowW_) : 1.0f;
  float sy = windowH_ > 0 ? float(drawableH_) / float(windowH_) : 1.0f;
  return {mouseWindow_.x * sx, float(drawableH_) - mouseWindow_.y * sy};
}

// Starts at 1 because 0 is the left mouse button's touch. If finger 1 lifts and another lands in
// the same pump, id 1 is still waiting for its end to be reported, so the new finger gets 2;
// reusing 1 would look like the old touch going on.
int SdlPlatform::SmallestFreeId() const {
  for (int id = 1;; ++id) {
    bool used = unreportedEnds_.count(id) > 0 || (pinned_ && pinId_ == id);
    for (auto& [key, f] : fingers_) used |= f.id == id;
    if (!used) return id;
  }
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quitRequested_ = true; break;
    case SDL_APP_WILLENTERBACKGROUND: minimized_ = true; break;
    case SDL_APP_DIDENTERFOREGROUND: minimized_ = false; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quitRequested_ = true; break;
        case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
          int oldW = drawableW_, oldH = drawableH_;
          RefreshSizes();
          // One resize can bring both events. The second finds the sizes already updated, so the
          // OR keeps the change noted by the first.
          resized_ |= oldW != drawableW_ || oldH != drawableH_;
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimized_ = false;
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          // The button-up may go to another window: let go here.
          for (int i = 0; i < 3; ++i)
            if (buttons_[i]) releaseAfterPump_[i] = true;
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouseWindow_ = {float(e.motion.x), float(e.motion.y)};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      mouseWindow_ = {float(e.button.x), float(e.button.y)};
      int b = ButtonIndex(e.button.button);
      if (b < 0) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        buttons_[b] = true;
        // A new press cancels a release held back earlier in this pump.
        releaseAfterPump_[b] = false;
      } else if (!buttonReported_[b]) {
        // Down and up within one pump: keep it down for this frame.
        releaseAfterPump_[b] = buttons_[b];
      } else {
        // An earlier pump has already reported the press, so the release can take effect at once.
        buttons_[b] = false;
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Several wheel events in one pump add up; PumpEvents starts each pump from zero.
      scroll_ += Vector2(float(e.wheel.x), float(e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // A finger id is only meaningful within its touch device, so the key holds both.
      auto key = std::make_pair(int64_t(e.tfinger.touchId), int64_t(e.tfinger.fingerId));
      auto it = fingers_.find(key);
      if (e.type == SDL_FINGERUP) {
        if (it == fingers_.end()) break;
        it->second.normalized = {e.tfinger.x, e.tfinger.y};
        // A finger the tracker already knows is removed now, and its absence from the next list
        // ends the touch. Its id stays reserved until then.
        if (it->second.reported) {
          unreportedEnds_.insert(it->second.id);
          fingers_.erase(it);
        } else {
          // Not reported yet: it stays for this pump, so a tap shorter than a frame still reaches
          // the tracker as down.
          it->second.liftAfterPump = true;
        }
        break;
      }
      // A motion without a down (the finger was on the screen before the window
      // opened) starts a touch as well.
      if (it == fingers_.end()) {
        Finger f;
        f.id = SmallestFreeId();
        it = fingers_.emplace(key, f).first;
      }
      it->second.normalized = {e.tfinger.x, e.tfinger.y};
      it->second.pressure = std::clamp(e.tfinger.pressure, 0.0f, 1.0f);
      // If the same finger comes down again before the pump ends, the held-back lift is dropped
      // and the touch goes on.
      it->second.liftAfterPump = false;
      break;
    }
    case SDL_TEXTINPUT:
      // Only while a field asked for text; bounded per pump (and per frame again).
      if (SDL_IsTextInputActive() && text_.size() < InputState::kMaxTextInputBytes) text_ += e.text.text;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      SDL_Keycode sym = e.key.keysym.sym;
      if (e.type == SDL_KEYDOWN) {
        keys_.push_back({int(sym), SDL_GetKeyName(sym), e.key.repeat != 0});
        if (SDL_IsTextInputActive()) {
          if (sym == SDLK_BACKSPACE) backspace_ = true;
          if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) enter_ = true;
          // Space types a space while text is being edited.
          if (sym == SDLK_SPACE) break;
        }
        // Space holds an extra touch where the pointer is at the time of the press. The touch
        // stays there while the mouse moves on, so together with the left button one mouse can
        // make two touches. Key repeats are ignored.
        if (sym == SDLK_SPACE && !e.key.repeat && !pinned_) {
          pinned_ = true;
          pinReported_ = false;
          unpinAfterPump_ = false;
          pinId_ = SmallestFreeId();  // 1 unless a finger holds it
          pinPosition_ = MouseInDrawable();
        } else if (sym == SDLK_SPACE && !e.key.repeat && pinned_) {
          // Released and pressed again within one pump: the touch continues with its id and place.
          unpinAfterPump_ = false;
        }
      } else if (sym == SDLK_SPACE && pinned_) {
        // Handled like a finger: a touch already reported ends now and reserves its id, one not
        // yet reported is kept for this pump. This also runs during text editing, so a touch begun
        // before it can still end.
        if (pinReported_) {
          pinned_ = false;
          unreportedEnds_.insert(pinId_);
        } else {
          unpinAfterPump_ = true;
        }
      }
      break;
    }
  }
}

void SdlPlatform::PumpEvents(InputState& input, float deltaTime) {
  keys_.clear();
  resized_ = false;
  exposed_ = false;
  scroll_ = Vector2(0);
  if (!window_) {
    // An empty list lets touches still known to the tracker end after the window has closed.
    input.SetTouches(tracker_.Next({}, deltaTime));
    return;
  }
  // Done before polling, because HandleEvent asks SDL whether text input is active when it treats
  // text and key events.
  if (input.textInputActive != bool(SDL_IsTextInputActive())) {
    if (input.textInputActive)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  text_.clear();
  backspace_ = enter_ = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  input.AddTextInput(text_);
  // OR-ed in, so a flag already set in the input survives this pump.
  input.backspacePressed |= backspace_;
  input.enterPressed |= enter_;

  // The tracker gets the full list of what is down; leaving an id out is what ends its touch.
  // Finger positions are fractions with y down: (0.25, 0.25) on an 800x600 drawable becomes (200,
  // 450).
  std::vector<TouchTracker::Finger> down;
  if (buttons_[0]) down.push_back({0, MouseInDrawable(), 1.0f});
  for (auto& [key, f] : fingers_)
    down.push_back(
        {f.id, {f.normalized.x * float(drawableW_), (1.0f - f.normalized.y) * float(drawableH_)}, f.pressure});
  if (pinned_) down.push_back({pinId_, pinPosition_, 1.0f});
  std::vector<Touch> touches = tracker_.Next(down, deltaTime);
  // Stable order for callers: by finger id.
  std::stable_sort(touches.begin(), touches.end(),
                   [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
  input.SetTouches(std::move(touches));
  input.SetMouse(MouseInDrawable(), buttons_[0], buttons_[1], buttons_[2]);
  input.SetScroll(scroll_);
  input.mousePresent = true;

  // Every Ended just went out; releases held back for one frame go out next time.
  unreportedEnds_.clear();
  // These steps follow the clearing of the reserved ids, since they add ids whose end goes out
  // only in the next pump. A held-back button has now been reported as down, so it is let go here
  // and the next pump reports it up.
  for (int i = 0; i < 3; ++i) {
    buttonReported_[i] = buttons_[i];
    if (releaseAfterPump_[i]) buttons_[i] = buttonReported_[i] = releaseAfterPump_[i] = false;
  }
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    it->second.reported = true;
    if (it->second.liftAfterPump) {
      // The tracker has just seen this finger as down and learns of the lift in the next pump, so
      // no new finger may take the id before that.
      unreportedEnds_.insert(it->second.id);
      it = fingers_.erase(it);
    } else {
      ++it;
    }
  }
  if (pinned_) {
    pinReported_ = true;
    if (unpinAfterPump_) {
      pinned_ = false;
      unpinAfterPump_ = false;
      unreportedEnds_.insert(pinId_);
    }
  }
}

}  // namespace engine
