/*
 * Plays voices through SDL_mixer, one mixer channel per voice. Play converts the clip to the
 * device format, or takes it from a cache, cuts it when the start is not zero, and starts it on a
 * free channel. SDL_mixer reads the samples while it plays, so each voice shares ownership of the
 * bytes its channel uses. Channels are reused, so a voice whose channel is taken over goes to
 * lost_ and is reported by the next CollectFinished, which also restarts voices that were told to
 * loop after starting as single plays.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/util/Log.h"

namespace engine {

// A clip (or part of one) in the device format, with the mixer chunk over it. The
// chunk borrows the bytes, so both go together.
struct SdlMixerBackend::Pcm {
  // Must not be resized once the chunk exists, since the chunk points into this buffer.
  std::vector<uint8_t> bytes;
  Mix_Chunk* chunk = nullptr;
  ~Pcm() {
    // Runs before bytes is destroyed. Mix_FreeChunk frees only the chunk here, because a chunk
    // from Mix_QuickLoad_RAW does not own its samples.
    if (chunk) Mix_FreeChunk(chunk);
  }
  bool MakeChunk() {
    if (bytes.empty() || bytes.size() > UINT32_MAX) return false;
    chunk = Mix_QuickLoad_RAW(bytes.data(), Uint32(bytes.size()));
    return chunk != nullptr;
  }
};

SdlMixerBackend::SdlMixerBackend(SdlMixerOptions options) : options_(std::move(options)) {}

SdlMixerBackend::~SdlMixerBackend() {
  CloseMixer();
  // The mixer has to be closed before the audio subsystem under it is released.
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerBackend::driverName() const {
  if (!mixerOpen_) return "";
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

// Balance rather than equal power: the near side stays at full gain and only the far side drops.
// Pan 0 gives 255 and 255, pan 0.5 gives 128 and 255, pan -1 gives 255 and 0.
void SdlMixerBackend::PanGains(float pan, uint8_t& left, uint8_t& right) {
  float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  left = uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
  right = uint8_t(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
}

bool SdlMixerBackend::Open(std::string& error) {
  if (!subsystem_) {
    // The hint is process-wide; put back what was there so later opens choose afresh.
    std::optional<std::string> previous;
    // A driver named in the environment takes precedence over the one in the options.
    bool setHint = !options_.driver.empty() && !SDL_getenv("SDL_AUDIODRIVER");
    if (setHint) {
      // Copied into a string because setting the hint can free the text SDL returned.
      if (const char* h = SDL_GetHint(SDL_HINT_AUDIODRIVER)) previous = h;
      SDL_SetHint(SDL_HINT_AUDIODRIVER, options_.driver.c_str());
    }
    int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (setHint) SDL_SetHint(SDL_HINT_AUDIODRIVER, previous ? previous->c_str() : nullptr);
    if (rc != 0) {
      error = std::string("cannot start SDL audio: ") + SDL_GetError();
      return false;
    }
    // Stays set if the mixer then fails to open, so another try goes straight to OpenMixer and the
    // subsystem is started only once.
    subsystem_ = true;
  }
  return OpenMixer(error);
}

bool SdlMixerBackend::OpenMixer(std::string& error) {
  if (mixerOpen_) return true;
  // No changes allowed: SDL converts to the hardware, and clips are converted to
  // exactly this format.
  if (Mix_OpenAudioDevice(options_.frequency, AUDIO_S16SYS, options_.channels, options_.chunkSize, nullptr, 0) != 0) {
    error = std::string("cannot open the audio device: ") + Mix_GetError();
    return false;
  }
  mixerOpen_ = true;
  int freq = 0, ch = 0;
  Uint16 fmt = 0;
  // Convert, Slice and the start offset all work from the values reported here.
  Mix_QuerySpec(&freq, &fmt, &ch);
  frequency_ = freq;
  format_ = fmt;
  channels_ = ch;
  allocated_ = Mix_AllocateChannels(kInitialChannels);
  return true;
}

void SdlMixerBackend::CloseMixer() {
  if (!mixerOpen_) return;
  // Halts every channel first, so nothing is reading the sample buffers when they are freed.
  Mix_HaltChannel(-1);
  // Chunks go before the device they were converted for.
  voices_.clear();
  cache_.clear();
  // Voices waiting to be reported are forgotten too, as a reopen ends voices without a report.
  lost_.clear();
  Mix_CloseAudio();
  mixerOpen_ = false;
  allocated_ = 0;
}

bool SdlMixerBackend::Reopen(const AudioOutputConfig& config, std::string& error) {
  CloseMixer();
  // Stored before opening, so a failed attempt still leaves the requested values for the next one.
  options_.frequency = config.frequency;
  options_.channels = config.channels;
  options_.chunkSize = config.chunkSize;
  if (!subsystem_) return Open(error);
  return OpenMixer(error);
}

std::shared_ptr<SdlMixerBackend::Pcm> SdlMixerBackend::Convert(const std::shared_ptr<const AudioClip>& clip,
                                                               std::string& error) {
  // The cache is keyed by address, and a new clip may be given the address of a destroyed one.
  // Removing expired entries before the lookup keeps it from getting the old clip's sound.
  for (auto it = cache_.begin(); it != cache_.end();) it = it->second.clip.expired() ? cache_.erase(it) : std::next(it);
  if (auto it = cache_.find(clip.get()); it != cache_.end()) return it->second.pcm;

  if (clip->channels < 1 || clip->channels > AudioClip::kMaxChannels || clip->frequency <= 0 || clip->samples.empty()) {
    error = "clip '" + clip->name + "' has no playable samples";
    return nullptr;
  }
  SDL_AudioCVT cvt;
  int rc = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, Uint8(clip->channels), clip->frequency, format_, Uint8(channels_),
                             frequency_);
  // A negative result is an error, 0 means the formats already match, and 1 means a conversion is
  // needed.
  if (rc < 0) {
    error = std::string("cannot convert clip '") + clip->name + "': " + SDL_GetError();
    return nullptr;
  }
  size_t inBytes = clip->samples.size() * sizeof(float);
  // SDL counts bytes in int, so the input times len_mult must fit in one. Dividing the limit
  // avoids overflow in the test itself.
  if (inBytes > size_t(INT_MAX) / size_t(std::max(cvt.len_mult, 1))) {
    error = "clip '" + clip->name + "' is too long to play";
    return nullptr;
  }
  auto pcm = std::make_shared<Pcm>();
  // SDL_ConvertAudio works in place and may need len_mult times the input along the way: 1000
  // floats with a len_mult of 2 take 4000 bytes in an 8000 byte buffer.
  pcm->bytes.resize(inBytes * size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(pcm->bytes.data(), clip->samples.data(), inBytes);
  if (rc > 0) {
    cvt.buf = pcm->bytes.data();
    cvt.len = int(inBytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = std::string("cannot convert clip '") + clip->name + "': " + SDL_GetError();
      return nullptr;
    }
    // Cut to the converted length before the chunk is made, or leftover bytes would be played as
    // sound.
    pcm->bytes.resize(size_t(cvt.len_cvt));
  }
  if (!pcm->MakeChunk()) {
    error = "clip '" + clip->name + "' gives no sound in the device format";
    return nullptr;
  }
  // Held weakly, so the cache does not keep a clip alive.
  cache_[clip.get()] = {clip, pcm};
  return pcm;
}

std::shared_ptr<SdlMixerBackend::Pcm> SdlMixerBackend::Slice(const Pcm& full, size_t offsetFrames, bool withHead) {
  // Cutting at whole frames keeps channels in order. In 16-bit stereo a frame is 4 bytes, so frame
  // 22050 starts at byte 88200.
  size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(format_) / 8) * size_t(channels_);
  size_t cut = std::min(offsetFrames * frameBytes, full.bytes.size());
  auto part = std::make_shared<Pcm>();
  part->bytes.assign(full.bytes.begin() + long(cut), full.bytes.end());
  // Tail then head: looping this plays from the start time, then the whole clip over and over.
  if (withHead) part->bytes.insert(part->bytes.end(), full.bytes.begin(), full.bytes.begin() + long(cut));
  // Without the head, a cut at the end leaves no bytes and MakeChunk refuses it.
  if (!part->MakeChunk()) return nullptr;
  return part;
}

int SdlMixerBackend::FreeChannel() {
  int channel = Mix_GroupAvailable(-1);
  // Doubles the channels while all are busy, up to kMaxChannels: 16 become 32. A result below zero
  // means none is free at the limit.
  while (channel < 0 && allocated_ < kMaxChannels) {
    allocated_ = Mix_AllocateChannels(std::min(kMaxChannels, std::max(1, allocated_) * 2));
    channel = Mix_GroupAvailable(-1);
  }
  return channel;
}

void SdlMixerBackend::Prepare(int channel, float pan, float volume) {
  // Set on the idle channel before it starts, so no sample goes out with the last
  // voice's settings.
  Mix_Volume(channel, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  uint8_t left, right;
  PanGains(pan, left, right);
  Mix_SetPanning(channel, left, right);
}

bool SdlMixerBackend::Play(int voice, const VoiceParams& params, double now) {
  if (!mixerOpen_ || !params.clip) return false;
  std::string error;
  auto full = Convert(params.clip, error);
  if (!full) {
    Log::Warning("Audio: " + error);
    return false;
  }
  Voice v;
  v.full = full;
  v.pan = params.pan;
  v.volume = params.volume;
  Mix_Chunk* chunk = full->chunk;
  // Counted in device frames, since the cut is made in converted samples: 0.5 s at 44100 Hz is
  // frame 22050, whatever the clip's own rate.
  size_t offsetFrames = params.startTime > 0 ? size_t(std::llround(double(params.startTime) * frequency_)) : 0;
  if (offsetFrames > 0) {
    v.part = Slice(*full, offsetFrames, params.loop);
    if (!v.part) return false;  // started at or past the end: nothing left to hear
    chunk = v.part->chunk;
  }
  int channel = FreeChannel();
  if (channel < 0) {
    Log::Warning("Audio: all " + std::to_string(allocated_) + " mixer channels are busy; '" + params.clip->name +
                 "' does not play");
    return false;
  }
  // A voice that ended but has not been collected may still name this channel.
  for (auto it = voices_.begin(); it != voices_.end();) {
    // If the old voice kept the channel, a later Stop or SetVolume on it would act on the new
    // sound.
    if (it->second.channel == channel) {
      lost_.push_back(it->first);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  Prepare(channel, params.pan, params.volume);
  // SDL_mixer counts repeats after the first pass, so 0 plays once and -1 repeats without end.
  if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
    Log::Warning(std::string("Audio: cannot play '") + params.clip->name + "': " + Mix_GetError());
    return false;
  }
  v.channel = channel;
  v.chunkLoops = params.loop;
  voices_[voice] = std::move(v);
  return true;
}

void SdlMixerBackend::Stop(int voice, double now) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Halted before the erase, which may free the samples the channel is reading.
  Mix_HaltChannel(it->second.channel);
  voices_.erase(it);
}

void SdlMixerBackend::SetPan(int voice, float pan) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Remembered because CollectFinished sets the channel up again when it restarts a voice.
  it->second.pan = pan;
  uint8_t left, right;
  PanGains(pan, left, right);
  Mix_SetPanning(it->second.channel, left, right);
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = volume;
  Mix_Volume(it->second.channel, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::SetLoop(int voice, bool loop, double secondsToPassEnd, double now) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  // The repeat count of a running channel cannot be changed. A repeating chunk is ended by a timer
  // instead, 1.25 s giving 1250 ms, with a minimum of 1 because 0 would remove the timer. A chunk
  // playing once is only marked, and CollectFinished starts it again.
  if (v.chunkLoops) {
    // -1 lifts an expiry set earlier.
    Mix_ExpireChannel(v.channel, loop ? -1 : std::max(1, int(std::lround(secondsToPassEnd * 1000))));
  } else {
    v.restartLooping = loop;
  }
}

void SdlMixerBackend::SetPaused(int voice, bool paused, double now) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (paused)
    Mix_Pause(it->second.channel);
  else
    Mix_Resume(it->second.channel);
}

void SdlMixerBackend::CollectFinished(double now, std::vector<int>& finished) {
  finished.insert(finished.end(), lost_.begin(), lost_.end());
  lost_.clear();
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // Mix_Playing also counts paused channels, so a paused voice is not taken for a finished one.
    if (Mix_Playing(v.channel)) {
      ++it;
      continue;
    }
    if (v.restartLooping) {
      v.restartLooping = false;
      Prepare(v.channel, v.pan, v.volume);
      // Repeats the full clip from its beginning, even if the first pass was a slice from a later
      // start.
      if (Mix_PlayChannel(v.channel, v.full->chunk, -1) >= 0) {
        // From now on SetLoop has to use the timer for this voice.
        v.chunkLoops = true;
        // The slice can go only now that the channel plays the full chunk.
        v.part.reset();
        ++it;
        continue;
      }
    }
    // Also reached when the restart fails, so the voice is reported as ended.
    finished.push_back(it->first);
    it = voices_.erase(it);
  }
}

}  // namespace engine
