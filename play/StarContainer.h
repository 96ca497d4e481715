#pragma once
// Play controller of a mixture slime template ("Prefabs/Game/MixContainer", which the
// game view window creates for a catalog record of kind Mixture, and the wheel's
// "Prefabs/StarContainer"): the touch pipeline on the template's StarSoftBody, and the
// record's look, inner-object kinds, physics and sound put on at start.
//
// Main thread only. The record is handed over with SetModel after the template is
// created and before its first frame. Without a record (the wheel's star box) the
// template keeps its own material, inner-object kinds and physics, and the sound player
// is left to follow the play screen's current slime.

#include <optional>
#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class MeshRenderer;
}
class AudioSys;
class StarSoftBody;

class StarContainer : public engine::Component {
 public:
  // Set in the template.
  engine::Ref<StarSoftBody> m_hitBody;
  engine::Ref<AudioSys> m_audioPlayer;
  engine::Ref<engine::MeshRenderer> m_BottomMesh;  // the bottom layer's renderer
  std::optional<SlimeData> m_currentModel;
  // Pairs of world points sampled this frame (start, end, ...), applied and cleared
  // every physics step.
  std::vector<engine::Vector3> touchList;

  // Stores the record; call before the template starts.
  void SetModel(const SlimeData& record) { m_currentModel = record; }
  // The built-in material "Materials/<metaId>/<metaId>" becomes the bottom layer's
  // only material (a missing one is logged and the current one stays), and the body's
  // ItemTemplates become the game templates named in mixObjects, in order (missing
  // ones are logged and left out; when none loads the body keeps its kinds).
  void SetSlimeMaterial(const SlimeData& record);
  // The record's six physics values go to the body (a record without physics is
  // logged and the body keeps its values); the sound player takes the record's sound.
  void SetSlimeAudioAndPhysic(const SlimeData& record);

  void Start() override;
  // Samples the touches of the frame.
  void Update() override;
  // Applies the sampled pairs as drag forces (flattened to height 0), then one spring step.
  void FixedUpdate() override;

  static void Register(engine::ComponentRegistry& registry);
};
