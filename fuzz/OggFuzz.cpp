// Ogg sound clips (Vorbis, Opus, FLAC), built in or from a package.
#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::AudioClip clip;
  std::string error;
  if (!engine::AudioClip::DecodeOgg(fuzzsupport::Text(data, size), clip, error)) return 0;
  // The channel count is tested before the division, so zero never reaches the modulo. Samples
  // must form whole frames: 7 samples on 2 channels fail.
  if (clip.decodedBytes() > engine::AudioClip::kMaxDecodedBytes || clip.channels < 1 ||
      clip.channels > engine::AudioClip::kMaxChannels || clip.samples.size() % size_t(clip.channels) != 0)
    fuzzsupport::Broken("a clip outside its limits was accepted");
  // Written as a negated range test so that NaN, for which both comparisons are false, fails too.
  for (float s : clip.samples)
    if (!(s >= -1.0f && s <= 1.0f)) fuzzsupport::Broken("a sample outside [-1, 1]");
  return 0;
}
