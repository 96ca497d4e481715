/*
 * Gives a component one sound at a time by holding a voice id from the current AudioSystem and
 * passing play, stop and setting changes on to it. The source keeps its own clip, loop, pan,
 * volume and start time, so they can be set with no audio system and are handed over together at
 * the next Play. The system is looked up afresh on each call, so no pointer to a replaced one is
 * kept.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/util/JsonParse.h"

namespace engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the clip already held must not cut off its sound.
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioSystem* a = AudioSystem::Current(); a && voice_) a->SetLoop(voice_, loop);
}

void AudioSource::SetPanStereo(float pan) {
  pan_ = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  if (AudioSystem* a = AudioSystem::Current(); a && voice_) a->SetPan(voice_, pan_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  if (AudioSystem* a = AudioSystem::Current(); a && voice_) a->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  AudioSystem* a = AudioSystem::Current();
  if (!a || !clip_ || !isActiveAndEnabled()) return;
  // voice_ holds a single id, so an earlier voice left sounding could no longer be reached.
  Stop();
  VoiceParams p;
  p.clip = clip_;
  p.loop = loop_;
  p.pan = pan_;
  p.volume = volume_;
  p.startTime = startTime_;
  // A refused play returns 0, which leaves the source without a voice.
  voice_ = a->Play(std::move(p));
}

void AudioSource::Stop() {
  if (!voice_) return;
  if (AudioSystem* a = AudioSystem::Current()) a->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  AudioSystem* a = AudioSystem::Current();
  return a && voice_ && a->IsPlaying(voice_);
}

float AudioSource::time() const {
  AudioSystem* a = AudioSystem::Current();
  // voice_ keeps its id after a sound ends by itself, so the id alone does not prove that it
  // sounds.
  if (a && voice_ && a->IsPlaying(voice_)) return float(a->Position(voice_));
  return startTime_;
}

// Only the lower bound is applied here; AudioSystem::Play limits the start to the clip's length.
void AudioSource::SetTime(float seconds) { startTime_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Register(ComponentRegistry& registry) {
  registry.Register<AudioSource>("AudioSource")
      .Custom("clip",
              [](AudioSource& s, const nlohmann::json& j, TemplateContext& ctx) {
                std::shared_ptr<AudioClip> clip;
                // A failed read returns before SetClip, so the current clip and its sound stay.
                if (!detail::ReadValue(j, clip, ctx)) return false;
                s.SetClip(std::move(clip));
                return true;
              })
      .Custom("loop",
              [](AudioSource& s, const nlohmann::json& j, TemplateContext&) {
                if (!j.is_boolean()) return false;
                s.SetLoop(j.get<bool>());
                return true;
              })
      .Custom("panStereo",
              [](AudioSource& s, const nlohmann::json& j, TemplateContext&) {
                std::optional<float> pan = JsonToFloat(j);
                if (!pan) return false;
                s.SetPanStereo(*pan);
                return true;
              })
      .Custom("volume", [](AudioSource& s, const nlohmann::json& j, TemplateContext&) {
        std::optional<float> volume = JsonToFloat(j);
        if (!volume) return false;
        s.SetVolume(*volume);
        return true;
      });
}

}  // namespace engine
