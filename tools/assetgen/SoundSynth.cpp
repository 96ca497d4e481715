/*
 * Each clip is made by a fresh voice seeded from its own name, encoded as a WAV and put into the
 * output set. No generator is shared, so adding or reordering clips leaves the bytes of the others
 * alone, while renaming one changes its noise. Slime clips come first, by sorted base name, then
 * the bubble-wrap and glass clips.
 */
#include "tools/assetgen/SoundSynth.h"

#include <cstdint>
#include <set>

#include "engine/util/Log.h"
#include "tools/assetgen/BubbleWrapVoice.h"
#include "tools/assetgen/GlassVoice.h"
#include "tools/assetgen/SampleBuffer.h"
#include "tools/assetgen/SlimeCatalog.h"
#include "tools/assetgen/SlimeVoice.h"
#include "tools/assetgen/SoundMath.h"
#include "tools/assetgen/WavWriter.h"

namespace {

// Every clip draws its own noise, seeded from its name (FNV-1a).
uint64_t Seed(const std::string& clipName) {
  uint64_t h = 14695981039346656037ULL;
  // The unsigned char matters: a signed one would sign-extend bytes above 127 and give other seeds
  // on some platforms.
  for (unsigned char ch : clipName) {
    h ^= ch;
    h *= 1099511628211ULL;
  }
  return h;
}

void AddClip(OutputSet& out, const std::string& base, const std::string& clipName, const SampleBuffer& clip) {
  out.Add("Audio/" + base + "/" + clipName + ".wav", WavWriter::Mono16(clip.samples(), int(sound::kRate)));
}

}  // namespace

std::vector<std::string> SoundSynth::SlimeSoundNames() {
  // The set drops sounds shared by several slimes, so each base is synthesised once, and it gives
  // the sorted order.
  std::set<std::string> names;
  for (const SlimeDef& s : SlimeCatalog::Entries()) names.insert(s.sound);
  for (const SlimeDef& s : SlimeCatalog::MixtureSlimes()) names.insert(s.sound);
  return {names.begin(), names.end()};
}

bool SoundSynth::AddAll(OutputSet& out) {
  const auto& characters = SlimeVoice::Characters();
  for (const std::string& base : SlimeSoundNames()) {
    auto it = characters.find(base);
    if (it == characters.end()) {
      engine::Log::Error("assetgen: no sound recipe for slime sound \"" + base + "\"");
      // Clips of the bases before this one are already in `out` and stay there.
      return false;
    }
    AddClip(out, base, base + "_1", SlimeVoice(it->second, Seed(base + "_1")).Press());
    AddClip(out, base, base + "_2", SlimeVoice(it->second, Seed(base + "_2")).Slide());
    AddClip(out, base, base + "_3", SlimeVoice(it->second, Seed(base + "_3")).Release());
  }

  // v goes into the file name, and so the seed, and also selects the variant inside the voice.
  for (int v = 1; v <= 2; ++v) {
    std::string suffix = "_" + std::to_string(v);
    AddClip(out, "bubble", "bubble_1" + suffix, BubbleWrapVoice(Seed("bubble_1" + suffix)).Pop(v));
    AddClip(out, "bubble", "bubble_2" + suffix, BubbleWrapVoice(Seed("bubble_2" + suffix)).Rub(v));
    AddClip(out, "bubble", "bubble_3" + suffix, BubbleWrapVoice(Seed("bubble_3" + suffix)).Lift(v));
  }

  AddClip(out, "glass", "glass_1", GlassVoice(Seed("glass_1")).Touch());
  AddClip(out, "glass", "glass_2", GlassVoice(Seed("glass_2")).Wipe());
  AddClip(out, "glass", "glass_3", GlassVoice(Seed("glass_3")).Lift());
  return true;
}
