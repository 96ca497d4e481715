#pragma once
// The app's own keys, in a window and in automation scripts ({"key": "p"}):
//   1-9  the built-in slimes (catalog order), from the home page: each opens exactly as
//        a tap on its cell does (the unlock dialog for a slime locked behind a video);
//   P    the play scene with the selection wheel from the home page, and from the play
//        scene back home as its back button does;
//   Esc  quit.
// Keys act only where a tap could have done the same: on the home page with no pop-up
// open (P also in the play scene while none of its dialogs shows); anywhere else they
// do nothing. Main thread only.

#include <functional>
#include <string>

class AppHost;

class AppKeys {
 public:
  explicit AppKeys(AppHost& host) : host_(host) {}

  // A key by its SDL keycode (SDLK_*). True when it did something.
  bool Press(int keycode);
  // A key by name: "1"-"9", "p", "escape" (any case). False with `error` for an
  // unknown name; a known key that does nothing where the app is returns true.
  bool PressNamed(const std::string& name, std::string& error);

  // The home page is on top with no pop-up over it.
  static bool HomePageInFront();

  // Runs after a key changed what is shown, with a short description of it ("play
  // scene", a slime's name, or empty for the home page).
  std::function<void(const std::string&)> onShown;

 private:
  bool OpenNumber(int index);
  bool TogglePlayScene();
  AppHost& host_;
};
