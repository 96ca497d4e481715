#pragma once
// Music, sounds and interface sounds by id, over the audio system's voices.
//
// Every Play* call makes an audio with a new id (ids are unique in the process and
// stay valid until Reset); Play(id, ...) sounds a known audio again. The volume a
// voice gets is the audio's own volume x its kind's volume (music, sounds, interface
// sounds) x the global volume, and 0 while the kind or everything is muted; changes
// reach sounding voices at once. The audio system's master volume and mute come on
// top.
//
// Music: one at a time (a new one stops the one before), looping by default, from a
// start time (a loop comes back to the clip's start). Music that does not persist
// stops when the next scene loads. Interface sounds never loop.
//
// One manager per engine, made on first use (Get); it joins the frame to notice
// ended voices and scene loads. Without an audio system nothing sounds, but ids are
// still handed out. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;
class GameObject;

class SoundManager {
 public:
  enum class Kind { Music, Sound, UISound };

  struct Audio {
    int id = 0;
    Kind kind = Kind::Sound;
    std::string name;  // the clip's name
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // own volume, 0..1
    bool loop = false;
    bool persist = false;  // music: keeps playing across scene loads
    float startTime = 0;   // where the last Play started, seconds into the clip
    bool paused = false;
    int voice = 0;  // audio system voice while sounding, else 0
  };

  // The current engine's manager, made on first use.
  static SoundManager& Get();
  // Same, or null when there is no engine.
  static SoundManager* Current();

  explicit SoundManager(Engine& engine);
  ~SoundManager();

  // Each returns the new audio's id (also when nothing sounds), or -1 for a null clip.
  int PlayMusic(std::shared_ptr<AudioClip> clip, float volume = 1, bool loop = true, bool persist = false,
                float startTime = 0);
  int PlaySound(std::shared_ptr<AudioClip> clip, float volume = 1, bool loop = false);
  int PlayUISound(std::shared_ptr<AudioClip> clip, float volume = 1);
  // Sounds a known audio again (restarting it) with this volume from `startTime`.
  // False for an unknown id.
  bool Play(int id, float volume, float startTime = 0);

  void Stop(int id);
  void StopAll();
  void StopAllMusic();
  void StopAllSounds();
  void StopAllUISounds();

  // Known audio, or null. By name: the most recent audio of that clip name.
  const Audio* GetAudio(int id) const;
  const Audio* GetAudio(const std::string& name) const;
  bool IsPlaying(int id) const;
  void SetAudioVolume(int id, float volume);

  void SetGlobalVolume(float volume);
  void SetMusicVolume(float volume);
  void SetSoundsVolume(float volume);
  void SetUISoundsVolume(float volume);
  float globalVolume() const { return globalVolume_; }
  float musicVolume() const { return kindVolume_[0]; }
  float soundsVolume() const { return kindVolume_[1]; }
  float uiSoundsVolume() const { return kindVolume_[2]; }

  // Mute switches: the volumes are kept and come back when unmuted.
  void SetGlobalMute(bool muted);
  void SetMusicMute(bool muted);
  void SetSoundsMute(bool muted);
  void SetUISoundsMute(bool muted);
  bool globalMute() const { return globalMute_; }
  bool musicMute() const { return kindMute_[0]; }
  bool soundsMute() const { return kindMute_[1]; }
  bool uiSoundsMute() const { return kindMute_[2]; }

  // Pauses / resumes every sounding audio.
  void PauseAll();
  void ResumeAll();

  // Stops and forgets every audio; volumes back to 1, mutes off.
  void Reset();

  // Called by the frame before the components' Update.
  void Update();

 private:
  int Add(Kind kind, std::shared_ptr<AudioClip> clip, float volume, bool loop, bool persist, float startTime);
  void Start(Audio& a);
  void Silence(Audio& a);
  float Effective(const Audio& a) const;
  void ApplyVolumes();
  void StopKind(Kind kind);

  Engine& engine_;
  std::map<int, Audio> audios_;
  float globalVolume_ = 1;
  float kindVolume_[3] = {1, 1, 1};
  bool globalMute_ = false;
  bool kindMute_[3] = {false, false, false};
  Ref<GameObject> sceneAnchor_;  // scene object whose end marks a scene load
  bool anchored_ = false;
};

}  // namespace engine
