#pragma once
// Audio backend for tests and headless runs: plays nothing, records every play and
// stop (game time, clip name, loop, pan, volume) and ends voices when their clip's
// length has passed in game time. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoiceTimeline.h"

namespace engine {

class RecordingBackend : public AudioDevice {
 public:
  struct Voice {
    std::string clip;
    VoiceTimeline timeline;
    float pan = 0;
    float volume = 1;
    bool paused = false;
  };

  bool Open(std::string& error) override;
  bool Reopen(const AudioOutputConfig& config, std::string& error) override;
  AudioOutputConfig configuration() const override { return config_; }
  bool isOpen() const override { return true; }
  bool Play(int voice, const VoiceParams& params, double now) override;
  void Stop(int voice, double now) override;
  void SetPan(int voice, float pan) override;
  void SetVolume(int voice, float volume) override;
  void SetLoop(int voice, bool loop, double secondsToPassEnd, double now) override;
  void SetPaused(int voice, bool paused, double now) override;
  void CollectFinished(double now, std::vector<int>& finished) override;
  bool usesRealTime() const override { return false; }

  // Plays and stops, oldest first.
  const std::vector<AudioEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // A sounding voice, or null.
  const Voice* voice(int id) const;
  size_t playingCount() const { return voices_.size(); }
  int reopenCount() const { return reopens_; }

 private:
  std::map<int, Voice> voices_;
  std::vector<AudioEvent> events_;
  int reopens_ = 0;
  AudioOutputConfig config_;
};

}  // namespace engine
