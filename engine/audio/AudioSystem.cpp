/*
 * Keeps the list of sounding voices and mirrors each change to the output device, which does the
 * playing. A play is clamped, offered to the device and entered in the list and history only if
 * the device accepts it; later calls find the voice by id and do nothing once it is gone. Update
 * asks the device which voices ended and drops them, so until then an ended voice still counts as
 * playing. Install must run before Current returns anything, and a voice's timeline and its device
 * are given the same clock reading.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/audio/RecordingBackend.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Process-wide, so an id from a replaced system never names a voice of the new one.
std::atomic<int> g_nextVoice{0};

// std::clamp passes NaN through, so non-finite values are replaced by the fallback first.
float Clamp(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

}  // namespace

const char* AudioBackendName(AudioSystem::Backend backend) {
  switch (backend) {
    case AudioSystem::Backend::Sdl: return "sdl";
    case AudioSystem::Backend::Recording: return "recording";
    case AudioSystem::Backend::None: return "none";
  }
  return "none";
}

AudioSystem* AudioSystem::Install(Engine& engine, Backend backend, SdlMixerOptions sdl) {
  AudioSystem* old = engine.Service<AudioSystem>();
  if (old) {
    // The engine keeps the old service alive until it goes; its device must close now
    // so the new one can open.
    old->voices_.clear();
    old->device_.reset();
    // Keeps backend() and recording() in step with the device that is now gone.
    old->backend_ = Backend::None;
  }
  std::unique_ptr<AudioDevice> device;
  Backend used = backend;
  if (backend == Backend::Sdl) {
    auto sdlDevice = std::make_unique<SdlMixerBackend>(std::move(sdl));
    std::string error;
    if (sdlDevice->Open(error)) {
      Log::Info("Audio: playing through SDL driver '" + sdlDevice->driverName() + "' at " +
                std::to_string(sdlDevice->frequency()) + " Hz");
      device = std::move(sdlDevice);
    } else {
      Log::Warning("Audio: " + error + "; sounds are recorded, not played");
      // Makes the next test create a RecordingBackend, so plays are still accepted and recorded.
      used = Backend::Recording;
    }
  }
  if (used == Backend::Recording) device = std::make_unique<RecordingBackend>();
  AudioClip::RegisterLoader(engine.resources());
  AudioSystem* system = engine.InstallService(std::make_shared<AudioSystem>(engine, used, std::move(device)));
  // The hook looks up the service every frame, so the one added at the first install also serves
  // later replacements. Adding another would run Update twice a frame.
  if (!old)
    engine.beforeUpdateHooks.push_back([&engine] {
      if (AudioSystem* a = engine.Service<AudioSystem>()) a->Update();
    });
  return system;
}

AudioSystem* AudioSystem::Current() {
  Engine* e = Engine::TryGet();
  return e ? e->Service<AudioSystem>() : nullptr;
}

AudioSystem::AudioSystem(Engine& engine, Backend backend, std::unique_ptr<AudioDevice> device)
    : engine_(engine), backend_(device ? backend : Backend::None), device_(std::move(device)) {}

AudioSystem::~AudioSystem() {
  voices_.clear();
  device_.reset();
}

RecordingBackend* AudioSystem::recording() const {
  // The cast relies on backend_ being Recording only when device_ really is a RecordingBackend,
  // which Install ensures for the systems it makes.
  return backend_ == Backend::Recording ? static_cast<RecordingBackend*>(device_.get()) : nullptr;
}

double AudioSystem::GameTime() const { return engine_.time().time; }

double AudioSystem::Now() const {
  return device_ && device_->usesRealTime() ? engine_.time().realtime : engine_.time().time;
}

float AudioSystem::Effective(float volume) const { return muted_ ? 0.0f : volume * master_; }

void AudioSystem::Record(const char* what, const Voice& v) {
  // Dropping the oldest entry before adding keeps the history at kMaxHistory or less, with the
  // loss counted in dropped_.
  if (history_.size() >= kMaxHistory) {
    history_.pop_front();
    ++dropped_;
  }
  history_.push_back({GameTime(), what, v.params.clip ? v.params.clip->name : std::string(), v.params.loop,
                      v.params.pan, v.params.volume});
}

void AudioSystem::ClearHistory() {
  history_.clear();
  dropped_ = 0;
}

int AudioSystem::Play(VoiceParams params) {
  if (!device_ || !params.clip) return 0;
  double length = params.clip->length();
  // A start beyond the end becomes the end: 5 s into a 3 s clip gives 3.
  params.startTime = Clamp(params.startTime, 0.0f, float(length), 0.0f);
  params.pan = Clamp(params.pan, -1, 1, 0);
  params.volume = Clamp(params.volume, 0, 1, 1);
  VoiceParams out = params;
  // The device gets the mixed volume while the voice keeps its own, so mute and master changes can
  // be worked out again later. Volume 0.8 with master 0.5 sends 0.4 and stores 0.8.
  out.volume = Effective(params.volume);
  int id = ++g_nextVoice;
  double now = Now();
  // The id is used up even when the device refuses, which keeps ids unique.
  if (!device_->Play(id, out, now)) return 0;
  Voice v;
  v.params = std::move(params);
  v.timeline.length = length;
  v.timeline.offset = v.params.startTime;
  v.timeline.startedAt = now;
  v.timeline.loop = v.params.loop;
  // Must come before the move below, which empties v.
  Record("play", v);
  voices_[id] = std::move(v);
  return id;
}

void AudioSystem::Stop(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  device_->Stop(voice, Now());
  Record("stop", it->second);
  voices_.erase(it);
}

bool AudioSystem::IsPlaying(int voice) const { return voices_.count(voice) != 0; }

double AudioSystem::Position(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0 : it->second.timeline.Position(Now());
}

void AudioSystem::SetPan(int voice, float pan) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.params.pan = Clamp(pan, -1, 1, 0);
  device_->SetPan(voice, it->second.params.pan);
}

void AudioSystem::SetVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.params.volume = Clamp(volume, 0, 1, 1);
  device_->SetVolume(voice, Effective(it->second.params.volume));
}

void AudioSystem::SetLoop(int voice, bool loop) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.params.loop == loop) return;
  double now = Now();
  // Read before the timeline changes mode, because the device needs the end of the pass that is
  // sounding now.
  double toPassEnd = it->second.timeline.SecondsToPassEnd(now);
  it->second.timeline.SetLoop(loop, now);
  it->second.params.loop = loop;
  device_->SetLoop(voice, loop, toPassEnd, now);
}

void AudioSystem::SetPaused(int voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.paused == paused) return;
  double now = Now();
  it->second.paused = paused;
  it->second.timeline.SetPaused(paused, now);
  device_->SetPaused(voice, paused, now);
}

bool AudioSystem::IsPaused(int voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

void AudioSystem::Update() {
  if (!device_) return;
  std::vector<int> finished;
  device_->CollectFinished(Now(), finished);
  // Voices that ended by themselves leave no "stop" in the history; only Stop records one.
  for (int id : finished) voices_.erase(id);
}

bool AudioSystem::ApplyConfiguration(const AudioOutputConfig& config) {
  if (!device_) return true;
  // Reopening is audible (a click on real hardware); only a change is worth it.
  if (device_->isOpen() && device_->configuration() == config) return true;
  // Reopen ends the device's voices without reporting them, so they must be dropped here or they
  // would count as playing for good.
  voices_.clear();
  ++restarts_;
  std::string error;
  if (!device_->Reopen(config, error)) {
    Log::Error("Audio: the output did not come back: " + error);
    return false;
  }
  return true;
}

// On a closed device the configuration differs in nothing, yet isOpen is false, so this tries to
// open it again.
bool AudioSystem::ReapplyConfiguration() { return ApplyConfiguration(configuration()); }

AudioOutputConfig AudioSystem::configuration() const { return device_ ? device_->configuration() : AudioOutputConfig{}; }

void AudioSystem::SetMuted(bool muted) {
  if (muted_ == muted) return;
  muted_ = muted;
  for (auto& [id, v] : voices_) device_->SetVolume(id, Effective(v.params.volume));
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = Clamp(volume, 0, 1, 1);
  // While muted this sends 0 to each voice, and the new master is heard once mute is lifted.
  for (auto& [id, v] : voices_) device_->SetVolume(id, Effective(v.params.volume));
}

}  // namespace engine
