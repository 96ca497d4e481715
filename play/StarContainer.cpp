/*
 * Connects a catalog record and the player's touches to a star soft body. Start applies the stored
 * record once, first the look and inner-object kinds, then physics and sound. After that Update
 * collects touch pairs in touchList and FixedUpdate spends them on the body.
 */
#include "play/StarContainer.h"

#include <memory>
#include <string>

#include "content/AssetUtils.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Material.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/util/Log.h"
#include "play/AudioSys.h"
#include "play/SlimeLook.h"
#include "play/SlimeTouchPipeline.h"
#include "play/StarSoftBody.h"

void StarContainer::Start() {
  touchList.clear();
  if (!m_currentModel) return;
  SetSlimeMaterial(*m_currentModel);
  SetSlimeAudioAndPhysic(*m_currentModel);
}

void StarContainer::SetSlimeMaterial(const SlimeData& record) {
  // A metaId of "abc" gives "Materials/abc/abc": folder and material share the name.
  const std::string path = "Materials/" + record.metaId + "/" + record.metaId;
  auto material = engine::Resources::Current().Load<engine::Material>(path);
  if (!material)
    engine::Log::Warning("StarContainer: no built-in material " + path + "; the bottom layer keeps its own");
  else if (engine::MeshRenderer* bottom = m_BottomMesh.get())
    bottom->SetSharedMaterial(material);
  else
    engine::Log::Warning("StarContainer: no bottom layer renderer to put " + path + " on");

  StarSoftBody* body = m_hitBody.get();
  // The bottom layer is already done here, so a missing body only skips the inner-object kinds.
  if (!body) return;
  // The list is built aside so that the body's own kinds are replaced only if at least one
  // template loads. Three names with one missing leave two kinds.
  std::vector<std::shared_ptr<engine::Template>> kinds;
  if (record.mixObjects)
    for (const std::string& name : *record.mixObjects) {
      if (auto t = AssetUtils::GetGame(name))
        kinds.push_back(std::move(t));
      else
        engine::Log::Warning("StarContainer: slime '" + record.metaId + "' names a missing inner object " + name);
    }
  if (kinds.empty()) {
    engine::Log::Warning("StarContainer: slime '" + record.metaId + "' names no inner object; the body keeps its own");
    return;
  }
  body->ItemTemplates = std::move(kinds);
}

void StarContainer::SetSlimeAudioAndPhysic(const SlimeData& record) {
  SlimeLook::CopyPhysics(m_hitBody.get(), record);
  if (AudioSys* audio = m_audioPlayer.get()) audio->SetAudioFirstName(record);
}

// With false, touches over interface widgets are sampled as well.
void StarContainer::Update() { SlimeTouchPipeline::SampleTouches(touchList, false); }

// This must run even without touches: it advances the springs, and its first spring step scatters
// the body's inner objects.
void StarContainer::FixedUpdate() { SlimeTouchPipeline::ApplyForces(touchList, m_hitBody.get()); }

void StarContainer::Register(engine::ComponentRegistry& registry) {
  registry.Register<StarContainer>("StarContainer")
      .Field("m_hitBody", &StarContainer::m_hitBody)
      .Field("m_audioPlayer", &StarContainer::m_audioPlayer)
      .Field("m_BottomMesh", &StarContainer::m_BottomMesh);
}
