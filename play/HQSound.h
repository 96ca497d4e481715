#pragma once
// Music, sounds and interface sounds by name over the engine's sound manager. Clips
// are the built-in resources "Sounds/<name>". A name is loaded and handed to the
// manager the first time it plays; later plays sound the same audio again (with
// the new volume and start time, keeping its kind and loop).
//
// Mute switches set the manager's global, sound or music volume to 0 or 1. While the
// app is paused the whole audio output is muted (SetPlayable), once Install has
// joined the engine's pause notifications. A native host reaches the four handlers
// by name through HandleNativeCall. All static; main thread only. Without an engine
// nothing plays (-1) and the switches do nothing.

#include <map>
#include <optional>
#include <string>

#include "engine/audio/SoundManager.h"

namespace engine {
class Engine;
}

class HQSound {
 public:
  enum class SoundType { Music = 0, Sound = 1, UISound = 2 };

  // Sound name -> id the sound manager gave it.
  static inline std::map<std::string, int> soundIDs;

  // The audio id, or -1 for an empty name, a missing clip or an unknown type.
  static int PlaySound(const std::string& name, SoundType type, float volume = 1, bool loop = false,
                       float startTime = 0);
  static int PlayMusic(const std::string& name, float volume = 1, bool loop = true, float startTime = 0);
  static int PlaySound(const std::string& name, float volume = 1, bool loop = false, float startTime = 0);
  static int PlaySound(const std::string& name, bool loop, float volume = 1, float startTime = 0);
  static int PlayUISound(const std::string& name, float volume = 1);
  // Loads and registers the name by playing it at volume 0 (music keeps looping).
  static int PreloadSound(const std::string& name);
  static int PreloadMusic(const std::string& name);

  static void StopAudio(const std::string& name);
  // The manager's audio for the name, or null.
  static const engine::SoundManager::Audio* GetAudio(const std::string& name);
  static void SetSingleAudioVolume(const std::string& name, float volume);
  // Resets the manager and forgets every name.
  static void ResetSound();

  static void setMute(bool mute);       // global volume
  static void setSoundMute(bool mute);  // sound volume
  static void setMusicMute(bool mute);  // music volume
  // False mutes the whole audio output (sources included), true unmutes it.
  static void SetPlayable(bool playable);

  // Native host handlers: one text argument in, a reply text out.
  static std::string IOSClientPauseSound(const std::string& arg);   // SetPlayable(false), "Sound Pause"
  static std::string IOSClientResumeSound(const std::string& arg);  // SetPlayable(true), "Sound Resume"
  static std::string IOSClientShutUpBGM(const std::string& arg);    // music volume 0, "ShutUp BGM"
  static std::string IOSClientPlayBGM(const std::string& arg);      // music volume 1, "Play BGM"
  // Calls the handler named `method`; nothing for an unknown name.
  static std::optional<std::string> HandleNativeCall(const std::string& method, const std::string& arg);

  // Mutes the output while `engine` reports the app paused (once per engine).
  static void Install(engine::Engine& engine);
};
