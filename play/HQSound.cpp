/*
 * Plays clips by name through the engine's current sound manager and keeps in soundIDs the id
 * given to a name. The shortcuts end in the PlaySound that takes a SoundType, which replays a
 * known id or loads and registers a new one; stopping, volume and lookup then work from the stored
 * id. The volume switches act on the manager while pausing mutes the separate audio system, so
 * resuming the app does not undo a mute.
 */
#include "play/HQSound.h"

#include <memory>

#include "content/AssetUtils.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace {
// Marks an engine whose pause notifications already reach HQSound.
struct PauseLink {};
}  // namespace

// A known name returns before the type is checked, so type and loop count just on the first play.
// A missing clip stores nothing, so a later call tries to load it again.
int HQSound::PlaySound(const std::string& name, SoundType type, float volume, bool loop, float startTime) {
  if (name.empty()) return -1;
  engine::SoundManager* found = engine::SoundManager::Current();
  if (!found) return -1;
  engine::SoundManager& manager = *found;
  // An id from an earlier engine or a reset manager no longer names an audio.
  if (auto it = soundIDs.find(name); it != soundIDs.end() && manager.GetAudio(it->second)) {
    manager.Play(it->second, volume, startTime);
    return it->second;
  }
  // Other enum values are turned away before loading, so the switch below needs no default and
  // they get no entry in soundIDs.
  if (type != SoundType::Music && type != SoundType::Sound && type != SoundType::UISound) return -1;
  std::shared_ptr<engine::AudioClip> clip = AssetUtils::GetSound(name);
  if (!clip) {
    engine::Log::Warning("HQSound: no sound '" + name + "' among the built-in sounds");
    return -1;
  }
  int id = -1;
  switch (type) {
    case SoundType::UISound: id = manager.PlayUISound(clip, volume); break;
    case SoundType::Sound: id = manager.PlaySound(clip, volume, loop); break;
    case SoundType::Music: id = manager.PlayMusic(clip, volume, loop, false, startTime); break;
  }
  soundIDs[name] = id;
  return id;
}

int HQSound::PlayMusic(const std::string& name, float volume, bool loop, float startTime) {
  return PlaySound(name, SoundType::Music, volume, loop, startTime);
}

int HQSound::PlaySound(const std::string& name, float volume, bool loop, float startTime) {
  return PlaySound(name, SoundType::Sound, volume, loop, startTime);
}

// Chosen when the second argument is a bool, the overload above when it is a float. An int literal
// such as 1 converts to either equally well and does not compile; write 1.0f or true.
int HQSound::PlaySound(const std::string& name, bool loop, float volume, float startTime) {
  return PlaySound(name, SoundType::Sound, volume, loop, startTime);
}

int HQSound::PlayUISound(const std::string& name, float volume) {
  return PlaySound(name, SoundType::UISound, volume, false, 0);
}

// This is an ordinary play, so a name already registered is replayed at volume 0; preload before
// the first audible play.
int HQSound::PreloadSound(const std::string& name) { return PlaySound(name, SoundType::Sound, 0, false, 0); }

int HQSound::PreloadMusic(const std::string& name) { return PlaySound(name, SoundType::Music, 0, true, 0); }

void HQSound::StopAudio(const std::string& name) {
  if (auto it = soundIDs.find(name); it != soundIDs.end())
    if (engine::SoundManager* m = engine::SoundManager::Current()) m->Stop(it->second);
}

const engine::SoundManager::Audio* HQSound::GetAudio(const std::string& name) {
  auto it = soundIDs.find(name);
  engine::SoundManager* m = engine::SoundManager::Current();
  return it == soundIDs.end() || !m ? nullptr : m->GetAudio(it->second);
}

void HQSound::SetSingleAudioVolume(const std::string& name, float volume) {
  if (auto it = soundIDs.find(name); it != soundIDs.end())
    if (engine::SoundManager* m = engine::SoundManager::Current()) m->SetAudioVolume(it->second, volume);
}

// The names go together with the manager's audio, so the next play of a name loads its clip again.
void HQSound::ResetSound() {
  if (engine::SoundManager* m = engine::SoundManager::Current()) m->Reset();
  soundIDs.clear();
}

void HQSound::setMute(bool mute) {
  if (engine::SoundManager* m = engine::SoundManager::Current()) m->SetGlobalVolume(mute ? 0 : 1);
}

void HQSound::setSoundMute(bool mute) {
  if (engine::SoundManager* m = engine::SoundManager::Current()) m->SetSoundsVolume(mute ? 0 : 1);
}

// Writes the same music volume as the two BGM handlers, so the last call wins.
void HQSound::setMusicMute(bool mute) {
  if (engine::SoundManager* m = engine::SoundManager::Current()) m->SetMusicVolume(mute ? 0 : 1);
}

void HQSound::SetPlayable(bool playable) {
  if (engine::AudioSystem* audio = engine::AudioSystem::Current()) audio->SetMuted(!playable);
}

std::string HQSound::IOSClientPauseSound(const std::string& arg) {
  SetPlayable(false);
  return "Sound Pause";
}

std::string HQSound::IOSClientResumeSound(const std::string& arg) {
  SetPlayable(true);
  return "Sound Resume";
}

std::string HQSound::IOSClientShutUpBGM(const std::string& arg) {
  if (engine::SoundManager* m = engine::SoundManager::Current()) m->SetMusicVolume(0);
  return "ShutUp BGM";
}

std::string HQSound::IOSClientPlayBGM(const std::string& arg) {
  if (engine::SoundManager* m = engine::SoundManager::Current()) m->SetMusicVolume(1);
  return "Play BGM";
}

// An empty optional marks an unknown method and keeps it apart from a handler's reply text.
std::optional<std::string> HQSound::HandleNativeCall(const std::string& method, const std::string& arg) {
  if (method == "IOSClientPauseSound") return IOSClientPauseSound(arg);
  if (method == "IOSClientResumeSound") return IOSClientResumeSound(arg);
  if (method == "IOSClientShutUpBGM") return IOSClientShutUpBGM(arg);
  if (method == "IOSClientPlayBGM") return IOSClientPlayBGM(arg);
  return std::nullopt;
}

void HQSound::Install(engine::Engine& engine) {
  // The marker service makes a second call for the same engine return here, so the pause hook is
  // added once.
  if (engine.Service<PauseLink>()) return;
  engine.InstallService(std::make_shared<PauseLink>());
  engine.pauseHooks.push_back([](bool paused) { SetPlayable(!paused); });
}
