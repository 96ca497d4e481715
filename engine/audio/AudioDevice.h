#pragma once
// What the audio system asks of an output backend. Voices are numbered by the audio
// system (ids are never reused within a process); the backend plays, changes and
// stops them and reports the ones that ended on their own. Times are seconds of the
// clock the system passes in (`now`). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct VoiceParams {
  std::shared_ptr<const AudioClip> clip;  // never null when handed to a backend
  bool loop = false;
  float pan = 0;        // -1 full left .. 0 centre .. +1 full right
  float volume = 1;     // 0..1 (a backend gets it with master volume and mute applied)
  float startTime = 0;  // seconds into the clip; a loop comes back to 0
};

// The output format a device is opened with.
struct AudioOutputConfig {
  int frequency = 44100;
  int channels = 2;
  int chunkSize = 1024;  // sample frames mixed at a time
  bool operator==(const AudioOutputConfig&) const = default;
};

// One play or stop, as recorded for tests and the automation dump.
struct AudioEvent {
  double time = 0;   // game seconds
  std::string what;  // "play" or "stop"
  std::string clip;  // the clip's name
  bool loop = false;
  float pan = 0;
  float volume = 1;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Opens the output. False with `error` when there is none.
  virtual bool Open(std::string& error) = 0;
  // Closes and reopens the output with `config`. Every voice ends (without a report
  // from CollectFinished). False with `error` when it does not come back; the backend
  // is then closed and plays nothing.
  virtual bool Reopen(const AudioOutputConfig& config, std::string& error) = 0;
  // The configuration the output was last asked for, and whether it is open now.
  virtual AudioOutputConfig configuration() const = 0;
  virtual bool isOpen() const = 0;

  // Starts `voice`; false when it cannot sound (closed device, no free channel).
  virtual bool Play(int voice, const VoiceParams& params, double now) = 0;
  // Ends `voice` at once; unknown or ended voices are ignored.
  virtual void Stop(int voice, double now) = 0;
  virtual void SetPan(int voice, float pan) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  // Loop off: the voice ends at the end of the pass it is in, `secondsToPassEnd`
  // from now. Loop on: it keeps going.
  virtual void SetLoop(int voice, bool loop, double secondsToPassEnd, double now) = 0;
  virtual void SetPaused(int voice, bool paused, double now) = 0;

  // Appends the voices that ended on their own since the last call.
  virtual void CollectFinished(double now, std::vector<int>& finished) = 0;

  // True when the backend's sound runs on the wall clock (real output); false when it
  // follows game time (recording).
  virtual bool usesRealTime() const = 0;
};

}  // namespace engine
