/*
 * Maps a key to the calls a tap would have led to. A key name is first turned into a keycode, so
 * scripted and real presses share one dispatcher. Digits and P first check which view and scene
 * are in front, then act on the home page or the running game and report the change through the
 * callback. Escape skips that check and asks the engine to quit.
 */
#include "app/AppKeys.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/AppHost.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "play/GameStart.h"
#include "play/PlayScene.h"
#include "shell/HomePageController.h"
#include "shell/WindowManagerV2.h"

namespace {

// Slimes built into the app (the ones the number keys open), in catalog order.
std::vector<SlimeData> BuiltInSlimes(const AppHost& host) {
  std::vector<SlimeData> out;
  // The error text stays here: an unreadable catalog gives an empty list, so the digit keys then
  // do nothing.
  std::string error;
  auto catalog = host.Catalog(error);
  if (!catalog) return out;
  // Entries that fail the filter take no number. With "glass" between two built-in slimes, keys 1
  // and 2 open those two slimes.
  for (const SlimeData& s : catalog->slime)
    if (s.slimeType == SlimeModelType::Normal && s.metaId != "bubble" && s.metaId != "glass" && !s.resourceURL)
      out.push_back(s);
  return out;
}

}  // namespace

bool AppKeys::HomePageInFront() {
  const WindowViewInfo* top = WindowManagerV2::GetTopView(WindowManagerV2::NormalWindowDistance);
  return top && top->Name == "MainUI" && !WindowManagerV2::GetTopView(WindowManagerV2::PopUpWindowDistance) &&
         engine::Engine::Get().world().activeSceneName() != kPlaySceneName;
}

bool AppKeys::Press(int keycode) {
  if (keycode == SDLK_ESCAPE) {
    host_.engine().RequestQuit();
    return true;
  }
  if (keycode == SDLK_p) return TogglePlayScene();
  // The digit keycodes are consecutive, so key 5 becomes index 4.
  if (keycode >= SDLK_1 && keycode <= SDLK_9) return OpenNumber(int(keycode - SDLK_1));
  return false;
}

bool AppKeys::PressNamed(const std::string& name, std::string& error) {
  std::string key = name;
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  int code = 0;
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '9')
    code = SDLK_1 + (key[0] - '1');
  else if (key == "p")
    code = SDLK_p;
  else if (key == "escape" || key == "esc")
    code = SDLK_ESCAPE;
  if (!code) {
    error = "unknown key \"" + name + "\" (keys: 1-9, p, escape)";
    return false;
  }
  Press(code);
  return true;
}

bool AppKeys::OpenNumber(int index) {
  if (!HomePageInFront()) return false;
  std::vector<SlimeData> slimes = BuiltInSlimes(host_);
  if (index < 0 || index >= int(slimes.size())) return false;
  HomePageController* home = HomePageController::Instance();
  if (!home) return false;
  home->onCellClick(slimes[index], nullptr);
  if (onShown) onShown(slimes[index].displayName);
  return true;
}

bool AppKeys::TogglePlayScene() {
  engine::Engine& e = host_.engine();
  if (e.world().activeSceneName() == kPlaySceneName) {
    GameStart* game = GameStart::Instance();
    if (!game || game->DialogShown()) return false;
    game->onBackButtonClick();
    if (onShown) onShown("");
    return true;
  }
  if (!HomePageInFront()) return false;
  if (HomePageController* home = HomePageController::Instance()) home->RememberScrollPlace();
  // Set before the scene opens, so the value is already in place while it loads.
  e.settings().Set(GameStart::kSwitcherOverride, true);
  std::string error;
  if (!OpenPlayScene(e, error)) {
    engine::Log::Error(error);
    return false;
  }
  if (onShown) onShown("play scene");
  return true;
}
