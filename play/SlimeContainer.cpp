/*
 * Puts the look, physics and sound name of a slime record on a soft body, then keeps a touch loop
 * going: Update samples touches into touchList, and FixedUpdate applies that list to the body.
 */
#include "play/SlimeContainer.h"

#include "engine/resources/ComponentRegistry.h"
#include "play/AudioSys.h"
#include "play/PsoftBody.h"
#include "play/SlimeLook.h"
#include "play/SlimeTouchPipeline.h"

void SlimeContainer::Start() {
  touchList.clear();
  if (!m_currentModel) return;
  // The completion holds a handle instead of this, so it does nothing once the container is gone.
  engine::Ref<SlimeContainer> self(this);
  SlimeLook::PutMaterial(m_hitBody.get(), *m_currentModel, [self]() {
    if (SlimeContainer* c = self.get()) SlimeLook::ResetBody(c->m_hitBody.get());
  });
  SlimeLook::CopyPhysics(m_hitBody.get(), *m_currentModel);
  if (m_audioPlayer) m_audioPlayer->SetAudioFirstName(*m_currentModel);
}

void SlimeContainer::Update() { SlimeTouchPipeline::SampleTouches(touchList, false); }

void SlimeContainer::FixedUpdate() { SlimeTouchPipeline::ApplyForces(touchList, m_hitBody.get()); }

void SlimeContainer::Register(engine::ComponentRegistry& registry) {
  registry.Register<SlimeContainer>("SlimeContainer")
      .Field("m_hitBody", &SlimeContainer::m_hitBody)
      .Field("m_audioPlayer", &SlimeContainer::m_audioPlayer);
}
