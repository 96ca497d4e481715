/*
 * Keeps a list of music, sounds and UI sounds over AudioSystem, each with its own volume under a
 * volume and mute per kind and global ones. Add stores an Audio and Start gives it a voice; the
 * entry remains after the sound ends, so Play can start it again by id. A nonzero voice means the
 * entry was sounding when last checked, and Update, run from a frame hook, zeroes it once
 * AudioSystem no longer knows that voice. Update also silences music that does not persist when
 * the anchor object in its scene is gone.
 */
#include "engine/audio/SoundManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Process-wide, so an id kept from an earlier engine never names a new audio.
std::atomic<int> g_nextAudio{0};

float Volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
int Index(SoundManager::Kind kind) { return int(kind); }

}  // namespace

// Installs the manager and its frame hook on first use, so a service already there means the hook
// exists as well.
SoundManager& SoundManager::Get() {
  Engine& e = Engine::Get();
  if (SoundManager* m = e.Service<SoundManager>()) return *m;
  SoundManager* m = e.InstallService(std::make_shared<SoundManager>(e));
  e.beforeUpdateHooks.push_back([&e] {
    if (SoundManager* s = e.Service<SoundManager>()) s->Update();
  });
  return *m;
}

// Null only without an engine; otherwise this may create the manager.
SoundManager* SoundManager::Current() { return Engine::TryGet() ? &Get() : nullptr; }

SoundManager::SoundManager(Engine& engine) : engine_(engine) {}

SoundManager::~SoundManager() = default;

// The three volumes multiply: 0.5 for the audio, 0.8 for its kind and 0.5 globally give 0.2.
// AudioSystem applies its own master volume and mute on top.
float SoundManager::Effective(const Audio& a) const {
  if (globalMute_ || kindMute_[Index(a.kind)]) return 0;
  return a.volume * kindVolume_[Index(a.kind)] * globalVolume_;
}

int SoundManager::Add(Kind kind, std::shared_ptr<AudioClip> clip, float volume, bool loop, bool persist,
                      float startTime) {
  // Real ids start at 1, so -1 cannot be mistaken for one.
  if (!clip) return -1;
  Audio a;
  a.id = ++g_nextAudio;
  a.kind = kind;
  a.name = clip->name;
  a.clip = std::move(clip);
  a.volume = Volume(volume);
  a.loop = kind != Kind::UISound && loop;
  a.persist = persist;
  a.startTime = std::isfinite(startTime) && startTime > 0 ? startTime : 0;
  int id = a.id;
  // Stored before it starts, so Start writes the voice into the kept entry and not into a
  // temporary. Without an audio system the entry is still kept, with voice 0.
  Start(audios_[id] = std::move(a));
  return id;
}

int SoundManager::PlayMusic(std::shared_ptr<AudioClip> clip, float volume, bool loop, bool persist, float startTime) {
  return Add(Kind::Music, std::move(clip), volume, loop, persist, startTime);
}

int SoundManager::PlaySound(std::shared_ptr<AudioClip> clip, float volume, bool loop) {
  return Add(Kind::Sound, std::move(clip), volume, loop, false, 0);
}

int SoundManager::PlayUISound(std::shared_ptr<AudioClip> clip, float volume) {
  return Add(Kind::UISound, std::move(clip), volume, false, false, 0);
}

bool SoundManager::Play(int id, float volume, float startTime) {
  auto it = audios_.find(id);
  if (it == audios_.end()) return false;
  it->second.volume = Volume(volume);
  it->second.startTime = std::isfinite(startTime) && startTime > 0 ? startTime : 0;
  Start(it->second);
  return true;
}

// Restarts the audio if it was sounding. Only one piece of music plays at a time, so starting one
// silences the rest, persistent ones included.
void SoundManager::Start(Audio& a) {
  Silence(a);
  if (a.kind == Kind::Music)
    for (auto& [id, other] : audios_)
      if (other.kind == Kind::Music && id != a.id) Silence(other);
  AudioSystem* system = AudioSystem::Current();
  if (!system) return;
  VoiceParams p;
  p.clip = a.clip;
  p.loop = a.loop;
  p.volume = Effective(a);
  p.startTime = a.startTime;
  a.voice = system->Play(std::move(p));
  // Only music that really got a voice and does not persist needs the anchor, and a live anchor is
  // reused. anchored_ remembers that one was made, so Update can tell a vanished anchor from none
  // at all.
  if (a.voice && a.kind == Kind::Music && !a.persist && !sceneAnchor_) {
    sceneAnchor_ = engine_.world().CreateObject("SoundManagerScene");
    anchored_ = true;
  }
}

// Clears the voice and the pause flag even when there is no audio system, so the entry never keeps
// a stale voice id.
void SoundManager::Silence(Audio& a) {
  if (a.voice)
    if (AudioSystem* system = AudioSystem::Current()) system->Stop(a.voice);
  a.voice = 0;
  a.paused = false;
}

void SoundManager::Stop(int id) {
  if (auto it = audios_.find(id); it != audios_.end()) Silence(it->second);
}

void SoundManager::StopKind(Kind kind) {
  for (auto& [id, a] : audios_)
    if (a.kind == kind) Silence(a);
}

void SoundManager::StopAll() {
  for (auto& [id, a] : audios_) Silence(a);
}
void SoundManager::StopAllMusic() { StopKind(Kind::Music); }
void SoundManager::StopAllSounds() { StopKind(Kind::Sound); }
void SoundManager::StopAllUISounds() { StopKind(Kind::UISound); }

const SoundManager::Audio* SoundManager::GetAudio(int id) const {
  auto it = audios_.find(id);
  return it == audios_.end() ? nullptr : &it->second;
}

// Several entries can share a clip name; the last one met in the walk wins.
const SoundManager::Audio* SoundManager::GetAudio(const std::string& name) const {
  const Audio* found = nullptr;
  for (const auto& [id, a] : audios_)
    if (a.name == name) found = &a;
  return found;
}

bool SoundManager::IsPlaying(int id) const {
  const Audio* a = GetAudio(id);
  AudioSystem* system = AudioSystem::Current();
  return a && a->voice && system && system->IsPlaying(a->voice);
}

void SoundManager::SetAudioVolume(int id, float volume) {
  auto it = audios_.find(id);
  if (it == audios_.end()) return;
  // Kept even when nothing sounds, but Play(id, ...) replaces it with its own volume.
  it->second.volume = Volume(volume);
  if (AudioSystem* system = AudioSystem::Current(); system && it->second.voice)
    system->SetVolume(it->second.voice, Effective(it->second));
}

// Pushes the current product to the sounding voices, so the setters must change their field before
// calling it. A mute sends 0 and the voice runs on, so unmuting picks the sound up further along.
void SoundManager::ApplyVolumes() {
  AudioSystem* system = AudioSystem::Current();
  if (!system) return;
  for (auto& [id, a] : audios_)
    if (a.voice) system->SetVolume(a.voice, Effective(a));
}

void SoundManager::SetGlobalVolume(float volume) {
  globalVolume_ = Volume(volume);
  ApplyVolumes();
}
void SoundManager::SetMusicVolume(float volume) {
  kindVolume_[Index(Kind::Music)] = Volume(volume);
  ApplyVolumes();
}
void SoundManager::SetSoundsVolume(float volume) {
  kindVolume_[Index(Kind::Sound)] = Volume(volume);
  ApplyVolumes();
}
void SoundManager::SetUISoundsVolume(float volume) {
  kindVolume_[Index(Kind::UISound)] = Volume(volume);
  ApplyVolumes();
}

void SoundManager::SetGlobalMute(bool muted) {
  globalMute_ = muted;
  ApplyVolumes();
}
void SoundManager::SetMusicMute(bool muted) {
  kindMute_[Index(Kind::Music)] = muted;
  ApplyVolumes();
}
void SoundManager::SetSoundsMute(bool muted) {
  kindMute_[Index(Kind::Sound)] = muted;
  ApplyVolumes();
}
void SoundManager::SetUISoundsMute(bool muted) {
  kindMute_[Index(Kind::UISound)] = muted;
  ApplyVolumes();
}

// Affects only audios that have a voice now; one started afterwards plays at once.
void SoundManager::PauseAll() {
  AudioSystem* system = AudioSystem::Current();
  if (!system) return;
  for (auto& [id, a] : audios_)
    if (a.voice && !a.paused) {
      system->SetPaused(a.voice, true);
      a.paused = true;
    }
}

void SoundManager::ResumeAll() {
  AudioSystem* system = AudioSystem::Current();
  if (!system) return;
  for (auto& [id, a] : audios_)
    if (a.voice && a.paused) {
      system->SetPaused(a.voice, false);
      a.paused = false;
    }
}

void SoundManager::Reset() {
  // The voices are stopped while the entries still hold their ids. g_nextAudio is not rewound, so
  // ids from before the reset stay unknown.
  StopAll();
  audios_.clear();
  globalVolume_ = 1;
  std::fill(std::begin(kindVolume_), std::end(kindVolume_), 1.0f);
  globalMute_ = false;
  std::fill(std::begin(kindMute_), std::end(kindMute_), false);
}

void SoundManager::Update() {
  AudioSystem* system = AudioSystem::Current();
  // Without an audio system every voice counts as ended. Clearing paused as well keeps ResumeAll
  // from acting on a voice that is gone.
  for (auto& [id, a] : audios_)
    if (a.voice && (!system || !system->IsPlaying(a.voice))) {
      a.voice = 0;
      a.paused = false;
    }
  if (anchored_ && !sceneAnchor_) {
    // The scene the music started in has gone.
    anchored_ = false;
    for (auto& [id, a] : audios_)
      if (a.kind == Kind::Music && !a.persist) Silence(a);
  }
}

}  // namespace engine
