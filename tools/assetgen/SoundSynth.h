#pragma once
// Makes the built-in sound clips: 16-bit mono WAV files at 44100 Hz, peaks at -1 dBFS.
//
// A slime whose catalog sound is B plays "Audio/B/B_1.wav" on press, "B_2" while
// sliding (looped; the file is one seamless period) and "B_3" on release. The
// bubble-wrap game has "bubble_1_1"/"bubble_1_2" (pops), "bubble_2_1"/"bubble_2_2"
// (rubbing, looped) and "bubble_3_1"/"bubble_3_2" (lifting off); the glass game has
// "glass_1", "glass_2" (looped wipe) and "glass_3", all under "Audio/<game>/".

#include <string>
#include <vector>

#include "tools/assetgen/OutputSet.h"

class SoundSynth {
 public:
  // Adds every clip to `out`. False, with a log line, when a slime of the catalog or a
  // mixture slime names a sound that has no recipe.
  static bool AddAll(OutputSet& out);

  // The slime sound base names in use (catalog and mixture slimes), sorted.
  static std::vector<std::string> SlimeSoundNames();
};
