#pragma once
// Real audio output through the SDL mixer: one mixer channel per sounding voice.
//
// The device is opened in a fixed format (44100 Hz, signed 16-bit, stereo by
// default) and SDL converts to the hardware if it differs. Clips are converted to
// that format once and kept while the clip lives (or until the device is reopened).
//
// Panning uses a linear balance law: the side the pan points away from is scaled
// by 1 - |pan|, the other side stays at full gain (left = 255 * min(1, 1 - pan),
// right = 255 * min(1, 1 + pan)), so the centre sounds as loud as an unpanned clip
// and +1 / -1 silence the opposite side. Volume maps 0..1 to mixer volume 0..128.
//
// A start time plays the clip from there; a loop then comes back to the clip's
// start without a gap. Turning a loop off ends the voice at the end of its pass;
// turning it on for a one-shot voice loops it from the next pass, with a gap of up
// to a frame. Main thread only; SDL calls happen on it, mixing on SDL's audio thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

struct SdlMixerOptions {
  // SDL audio driver to use ("dummy", "disk", ...); empty: SDL's own choice. An
  // SDL_AUDIODRIVER environment variable wins over this.
  std::string driver;
  int frequency = 44100;
  int channels = 2;
  int chunkSize = 1024;  // sample frames mixed at a time
};

class SdlMixerBackend : public AudioDevice {
 public:
  static constexpr int kInitialChannels = 32;
  static constexpr int kMaxChannels = 256;

  explicit SdlMixerBackend(SdlMixerOptions options = {});
  ~SdlMixerBackend() override;  // ends every voice and closes the device

  bool Open(std::string& error) override;
  bool Reopen(const AudioOutputConfig& config, std::string& error) override;
  AudioOutputConfig configuration() const override {
    return {options_.frequency, options_.channels, options_.chunkSize};
  }
  bool Play(int voice, const VoiceParams& params, double now) override;
  void Stop(int voice, double now) override;
  void SetPan(int voice, float pan) override;
  void SetVolume(int voice, float volume) override;
  void SetLoop(int voice, bool loop, double secondsToPassEnd, double now) override;
  void SetPaused(int voice, bool paused, double now) override;
  void CollectFinished(double now, std::vector<int>& finished) override;
  bool usesRealTime() const override { return true; }

  bool isOpen() const override { return mixerOpen_; }
  // The opened output format.
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // The SDL driver in use ("pulseaudio", "disk", ...), empty when closed.
  std::string driverName() const;
  // Left and right gains (0..255) for a pan in -1..1, by the balance law above.
  static void PanGains(float pan, uint8_t& left, uint8_t& right);

 private:
  struct Pcm;
  struct Voice {
    int channel = -1;
    std::shared_ptr<Pcm> full;    // the whole clip in the device format
    std::shared_ptr<Pcm> part;    // from the start time on (looping: with the head after it)
    bool chunkLoops = false;      // the channel was started with endless loops
    bool restartLooping = false;  // loop again with the whole clip once this pass ends
    float pan = 0;
    float volume = 1;
  };

  bool OpenMixer(std::string& error);
  void CloseMixer();
  std::shared_ptr<Pcm> Convert(const std::shared_ptr<const AudioClip>& clip, std::string& error);
  std::shared_ptr<Pcm> Slice(const Pcm& full, size_t offsetFrames, bool withHead);
  int FreeChannel();
  void Prepare(int channel, float pan, float volume);

  SdlMixerOptions options_;
  bool subsystem_ = false;
  bool mixerOpen_ = false;
  int frequency_ = 0;
  uint16_t format_ = 0;
  int channels_ = 0;
  int allocated_ = 0;
  struct Cached {
    std::weak_ptr<const AudioClip> clip;
    std::shared_ptr<Pcm> pcm;
  };
  std::map<const AudioClip*, Cached> cache_;
  std::map<int, Voice> voices_;
  std::vector<int> lost_;  // voices whose channel was taken over after they ended
};

}  // namespace engine
