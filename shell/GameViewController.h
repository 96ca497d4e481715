#pragma once
// Controller of the game view "GameView": a transparent screen over the 3D scene that
// shows one slime. At start it creates the play template that fits the record's kind
// at the scene root: "Prefabs/Game/SlimeContainer" for a Normal slime,
// "Prefabs/Game/MixContainer" for a Mixture slime (named like the template, the record
// handed to its play controller before its first frame); any other kind creates
// nothing. The back button closes the view, removes the template and tells the
// interstitial pacing that play ended. The view draws nothing over the slime but its
// top bar and, for the first seconds with a slime, a small hint on how to play.
// Main thread only.

#include <optional>
#include <string>

#include "content/JsonDump.h"
#include "engine/core/Component.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

class GameViewController : public engine::Component {
 public:
  // Set in the layout.
  engine::Ref<engine::Button> m_backButton;
  engine::Ref<engine::Text> m_titleText;  // optional: shows the slime's name
  // Optional: the how-to-play hint; shown only with a slime, faded out after
  // kHintSeconds over kHintFadeSeconds, then deactivated.
  engine::Ref<engine::CanvasGroup> m_hint;
  static constexpr float kHintSeconds = 3.5f;
  static constexpr float kHintFadeSeconds = 0.6f;
  // The record to show; the opener sets it right after showing the view.
  std::optional<SlimeData> m_currentModel;
  // The play template instance, from start to the back button.
  engine::Ref<engine::GameObject> m_container;

  void SetModel(const SlimeData& record) { m_currentModel = record; }

  // Shows "GameView" in the normal window (hiding the view below, matching the screen
  // width, blocking touches below, order 0) and hands it `record`. Returns the view,
  // or null (logged) when it cannot be shown.
  static engine::GameObject* ShowFor(const SlimeData& record);

  void Start() override;
  // A view closed by other means takes its slime with it.
  void OnDestroy() override;

  // Closes the top view of the normal window, destroys m_container, StartPlay(1).
  void OnBackButtonClick();

  // The template name for a record's kind, or empty when the kind has none.
  static std::string ContainerName(const SlimeData& record);

  static void Register(engine::ComponentRegistry& registry);

 private:
  int backListener_ = 0;
};
