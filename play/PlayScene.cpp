/*
 * Switches to the play scene and reports failure as text.
 */
#include "play/PlayScene.h"

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "play/GameStart.h"

bool OpenPlayScene(engine::Engine& engine, std::string& error) {
  const std::string path = std::string("Scenes/") + kPlaySceneName;
  // Loaded before the switch, so a missing file returns while the current scene is untouched.
  auto scene = engine.resources().Load<engine::Template>(path);
  if (!scene) {
    error = "the play scene " + path + " is missing";
    return false;
  }
  engine.LoadSceneNow(kPlaySceneName);
  // At this point the switch has happened; failing here does not undo it.
  if (!GameStart::Instance()) {
    error = "the play scene " + path + " has no GameStart";
    return false;
  }
  return true;
}
