#include "play/AudioSys.h"

#include "engine/resources/ComponentRegistry.h"

namespace {
engine::Ref<AudioSys> g_instance;
}

AudioSys* AudioSys::Instance() { return g_instance.get(); }

void AudioSys::Awake() {
  if (!g_instance) g_instance = this;
}

void AudioSys::OnDestroy() {
  if (g_instance.get() == this) g_instance.reset();
}

void AudioSys::SetAudioFirstName(const SlimeData& record) {
  soundName = record.sound;
  metaId = record.metaId;
}

bool AudioSys::IsTriggerpSoft() const { return metaId.empty() || (metaId != "bubble" && metaId != "glass"); }

void AudioSys::Register(engine::ComponentRegistry& registry) { registry.Register<AudioSys>("AudioSys"); }
