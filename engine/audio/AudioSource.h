#pragma once
// Plays one clip at a time through the engine's audio system. Setters take effect
// on a sounding voice at once. Without an installed audio system (or while the
// component is not active and enabled) Play does nothing and isPlaying is false.
// Disabling or destroying the component stops it. Main thread only.
//
// Template fields: "clip" (resource path), "loop", "panStereo", "volume".

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry;

class AudioSource : public Component {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops the source first.
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return loop_; }
  // Turning the loop off lets a sounding voice end at the end of its pass.
  void SetLoop(bool loop);
  // -1 full left .. +1 full right (clamped).
  float panStereo() const { return pan_; }
  void SetPanStereo(float pan);
  // 0..1 (clamped).
  float volume() const { return volume_; }
  void SetVolume(float volume);

  // Starts the clip from time() (restarting it when it sounds already).
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip while sounding; otherwise where the next Play starts.
  float time() const;
  // Where the next Play starts, seconds (the clip's length at most). A sounding
  // voice is not moved.
  void SetTime(float seconds);
  // The audio system's voice of the last Play (0 before any); it names nothing once
  // the sound has ended.
  int voice() const { return voice_; }

  void OnDisable() override;
  void OnDestroy() override;

  static void Register(ComponentRegistry& registry);

 private:
  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float pan_ = 0;
  float volume_ = 1;
  float startTime_ = 0;
  int voice_ = 0;
};

}  // namespace engine
