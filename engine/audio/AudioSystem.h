#pragma once
// The engine's audio service: owns the output backend and the voices that sources
// and the sound manager play through it.
//
//   engine::AudioSystem::Install(engine, engine::AudioSystem::Backend::Sdl);
//   engine::AudioSystem* audio = engine::AudioSystem::Current();  // null when none
//
// Install picks the backend once: Sdl (real output; when the device cannot be
// opened it falls back to Recording with a warning), Recording (plays nothing,
// records plays and stops, see RecordingBackend) or None (silent, every play is
// refused). It also adds the clip loader to the engine's resources and joins the
// frame: before the components' Update, voices that ended on their own are
// collected, so isPlaying answers stay fixed for the rest of the frame.
//
// Clock: the Sdl backend's voices run on real time, the others on game time. The
// history (plays and stops for the automation dump) is stamped with game time.
// Main thread only.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/VoiceTimeline.h"

namespace engine {

class Engine;
class RecordingBackend;

class AudioSystem {
 public:
  enum class Backend { Sdl, Recording, None };
  static constexpr size_t kMaxHistory = 10000;

  // Installs (or replaces: the old one's voices end first) the engine's audio system.
  static AudioSystem* Install(Engine& engine, Backend backend, SdlMixerOptions sdl = {});
  // The current engine's audio system, or null (no engine or none installed).
  static AudioSystem* Current();

  AudioSystem(Engine& engine, Backend backend, std::unique_ptr<AudioDevice> device);
  ~AudioSystem();

  // The backend in use (after a fallback).
  Backend backend() const { return backend_; }
  AudioDevice* device() const { return device_.get(); }
  // The recording backend, when that is the one in use.
  RecordingBackend* recording() const;

  // Starts a voice; returns its id, or 0 when nothing plays (no clip, no device).
  // `params.volume` is the voice's own volume; master volume and mute apply on top.
  int Play(VoiceParams params);
  // Ends a voice; ids of ended voices are ignored.
  void Stop(int voice);
  bool IsPlaying(int voice) const;
  // Seconds into the voice's clip (0 for an unknown voice).
  double Position(int voice) const;
  void SetPan(int voice, float pan);
  void SetVolume(int voice, float volume);
  void SetLoop(int voice, bool loop);
  void SetPaused(int voice, bool paused);
  bool IsPaused(int voice) const;

  // Collects voices that ended on their own. The frame calls it; tests may too.
  void Update();
  // Applies an output configuration. One the open device already has changes nothing:
  // the output goes on and every voice keeps sounding. Another one (or a device that
  // is closed) closes and reopens the device with it, and every voice ends. False with
  // a log line when the device does not come back.
  bool ApplyConfiguration(const AudioOutputConfig& config);
  // Applies the current configuration again: nothing happens while the device is open.
  bool ReapplyConfiguration();
  // The configuration of the device (defaults without one).
  AudioOutputConfig configuration() const;
  // How often the output was closed and reopened.
  int outputRestarts() const { return restarts_; }

  // Mute silences every voice without stopping it; the volume is kept.
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  void SetMasterVolume(float volume);  // 0..1
  float masterVolume() const { return master_; }

  // The clock voices run on, seconds.
  double Now() const;
  double GameTime() const;

  // Plays and stops of voices, oldest first (at most kMaxHistory; older ones are
  // dropped and counted).
  const std::deque<AudioEvent>& history() const { return history_; }
  size_t droppedHistory() const { return dropped_; }
  void ClearHistory();

 private:
  struct Voice {
    VoiceParams params;
    VoiceTimeline timeline;
    bool paused = false;
  };
  float Effective(float volume) const;
  void Record(const char* what, const Voice& v);

  Engine& engine_;
  Backend backend_;
  std::unique_ptr<AudioDevice> device_;
  std::map<int, Voice> voices_;
  std::deque<AudioEvent> history_;
  size_t dropped_ = 0;
  bool muted_ = false;
  float master_ = 1;
  int restarts_ = 0;
};

const char* AudioBackendName(AudioSystem::Backend backend);

}  // namespace engine
