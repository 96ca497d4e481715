/*
 * Turns the phase of the first touch into play, loop and stop calls on one audio source.
 * LateUpdate reads the touch, setAudioClip stops the source and swaps its clip, and ClipName
 * builds the name to look up. They share soundName, metaId and the touch timers. Until aus is set,
 * normally by Start, the sound methods return without doing anything.
 */
#include "play/AudioSys.h"

#include <cmath>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/util/Random.h"
#include "play/GameStart.h"
#include "play/PlayHooks.h"

namespace {
engine::Ref<AudioSys> g_instance;
}

AudioSys* AudioSys::Instance() { return g_instance.get(); }

void AudioSys::Awake() {
  if (!g_instance) g_instance = this;
}

void AudioSys::OnDestroy() {
  // A duplicate being destroyed must not clear the slot, or Instance() would lose the one still
  // registered.
  if (g_instance.get() == this) g_instance.reset();
}

void AudioSys::Start() {
  centerWidth = float(engine::Screen::width() / 2);
  engine::AudioSource* source = GetComponent<engine::AudioSource>();
  if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
  aus = source;
  if (engine::AudioSystem* audio = engine::AudioSystem::Current()) audio->ReapplyConfiguration();
  source->Stop();
  slideTime = 0;
  standTime = 0;
  isMove = false;
}

void AudioSys::SetAudioFirstName(const SlimeData& record) {
  soundName = record.sound;
  metaId = record.metaId;
}

bool AudioSys::IsTriggerpSoft() const { return metaId.empty() || (metaId != "bubble" && metaId != "glass"); }

std::string AudioSys::ClipName(const std::string& base, int kind) const {
  std::string name = base + "_" + std::to_string(kind);
  // The upper bound is exclusive: kind 1 of "bubble" gives "bubble_1_1" or "bubble_1_2".
  if (metaId == "bubble") name += "_" + std::to_string(engine::Random::Range(1, 3));
  return name;
}

void AudioSys::setAudioClip(const std::string& baseName, int kind) {
  engine::AudioSource* source = aus.get();
  if (!source) return;
  std::string base = baseName;
  if (base.empty()) {
    if (GameStart* game = GameStart::Instance())
      if (const SlimeData* current = game->CurrentSlimeModel()) base = current->sound;
    // Kept so that later touches skip this lookup; if no name was found it stays empty and the
    // next call tries again. The old clip is taken off the source so it cannot sound for a slime
    // without a name.
    soundName = base;
    source->SetClip(nullptr);
  }
  source->Stop();
  // No slime names a sound: there is no clip to look for.
  if (base.empty()) return;
  std::string full = ClipName(base, kind);
  std::shared_ptr<engine::AudioClip> clip = PlayHooks::Instance().GetAC(full);
  if (!clip) clip = engine::Engine::Get().resources().Load<engine::AudioClip>("Audio/" + base + "/" + full);
  if (!clip) {
    PlayHooks::Instance().SetAudio(source, full, base, nullptr);
    return;
  }
  source->SetClip(std::move(clip));
}

void AudioSys::palyAus() {
  engine::AudioSource* source = aus.get();
  if (!source) return;
  source->Stop();
  // This outlasts the pop: later touches use the "bubble" clips until SetAudioFirstName sets
  // another name.
  soundName = "bubble";
  setAudioClip("bubble", kPress);
  // Looping goes off before the pop starts, so a slide loop left on never repeats it.
  source->SetLoop(false);
  source->Play();
}

void AudioSys::LateUpdate() {
  if (engine::Input::touchCount() == 0) return;
  engine::AudioSource* source = aus.get();
  if (!source) return;
  const engine::Touch touch = engine::Input::GetTouch(0);
  const float now = engine::Time::time();
  const float dt = engine::Time::deltaTime();

  if (touch.phase == engine::TouchPhase::Began) {
    isMove = true;
    slideTime = now;
    standTime = 0;
    setAudioClip(soundName, kPress);
    source->SetLoop(false);
    if (source->isPlaying()) source->Stop();
    if (metaId != "bubble" || touch.pressure > kBubblePressure) source->Play();
  }
  if (touch.phase == engine::TouchPhase::Moved) {
    float distance =
        std::sqrt(touch.deltaPosition.x * touch.deltaPosition.x + touch.deltaPosition.y * touch.deltaPosition.y);
    // A zero-length frame with movement counts as fast.
    float speed = dt > 0 ? distance / dt : (distance > 0 ? std::numeric_limits<float>::infinity() : 0.0f);
    // Waiting for silence lets the press sound finish and keeps a running loop from restarting
    // every frame. At 60 frames per second, 10 pixels in a frame is 600 px/s and starts the loop,
    // while 5 pixels is 300 and does not.
    if (std::fabs(speed) >= kSlideSpeed && !source->isPlaying()) {
      setAudioClip(soundName, kSlide);
      source->SetLoop(true);
      source->Play();
    }
    standTime = 0;
  }
  if (touch.phase == engine::TouchPhase::Stationary) {
    // Only still frames add up, since movement resets the sum: with 0.04 s frames the third one
    // reaches 0.12 and stops the sound.
    standTime += dt;
    if (source->isPlaying() && standTime > kRestSeconds && metaId != "bubble") source->Stop();
  }
  // With a half width of 540, x = 0 gives -1, 540 gives 0 and 1080 gives 1. The width check avoids
  // dividing by zero before Start has run.
  if (source->isPlaying() && centerWidth > 0) source->SetPanStereo((touch.position.x - centerWidth) / centerWidth);
  if (touch.phase == engine::TouchPhase::Ended) {
    if (source->isPlaying()) source->Stop();
    standTime = 0;
    // isMove makes sure the start of this touch was seen, so slideTime belongs to it. A touch from
    // 10.0 to 10.25 s plays the release sound; one lifted at 10.15 s ends silently.
    if (IsTriggerpSoft() && isMove && now - slideTime > kReleaseSeconds) {
      slideTime = 0;
      setAudioClip(soundName, kRelease);
      source->SetLoop(false);
      source->Play();
    }
    isMove = false;
  }
}

void AudioSys::Register(engine::ComponentRegistry& registry) { registry.Register<AudioSys>("AudioSys"); }
