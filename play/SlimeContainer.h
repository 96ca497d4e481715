#pragma once
// Play controller of the "SlimeContainer" template that the game view window creates
// for a normal slime: the touch pipeline on the template's soft body, and the
// slime's look and physics put on it at start.

#include <optional>
#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

class PsoftBody;
class AudioSys;

class SlimeContainer : public engine::Component {
 public:
  engine::Ref<PsoftBody> m_hitBody;
  engine::Ref<AudioSys> m_audioPlayer;
  std::optional<SlimeData> m_currentModel;
  std::vector<engine::Vector3> touchList;

  // Hands over the record; call before the template starts.
  void SetModel(const SlimeData& record) { m_currentModel = record; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  static void Register(engine::ComponentRegistry& registry);
};
