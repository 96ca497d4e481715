// Decoding sound files and loading them as built-in clips.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "tests/common/AudioFiles.h"
#include "tests/engine/AllocationCount.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::AudioClip;
using engine::LogLevel;

namespace {

// Writes the low byte first, as RIFF wants, and drops bits above the sixteenth: 0xFFFE becomes FE
// FF.
void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Takes ints so that the cases can write sample bytes from 128 to 255 without casts; each is cut
// to its low eight bits.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v & 0xFF);
  return s;
}

// A RIFF/WAVE file with the given format fields and raw sample bytes.
std::string Wav(int format, int channels, int rate, int bits, const std::string& data, int blockAlign = -1,
                bool extensible = false) {
  // By default a frame is one sample per channel: 2 channels of 16 bits give 4 bytes. Cases pass
  // their own value where this would give a useless one (4 bits mono gives 0) or where the field
  // itself has to disagree with the others.
  if (blockAlign < 0) blockAlign = channels * bits / 8;
  std::string fmt;
  // 0xFFFE marks the extensible layout, in which the real encoding is given only by the sub-format
  // further on.
  Put16(fmt, extensible ? 0xFFFE : uint32_t(format));
  Put16(fmt, uint32_t(channels));
  Put32(fmt, uint32_t(rate));
  Put32(fmt, uint32_t(rate * blockAlign));
  Put16(fmt, uint32_t(blockAlign));
  Put16(fmt, uint32_t(bits));
  if (extensible) {
    // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of GUID
    // make 22.
    Put16(fmt, 22);
    Put16(fmt, uint32_t(bits));
    // An empty channel mask: no speaker position is given for the channels.
    Put32(fmt, 0);
    // The sub-format GUID: the format tag, then the rest of the standard base GUID.
    Put16(fmt, uint32_t(format));
    fmt += Bytes({0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  }
  std::string body = "WAVE";
  // An odd-sized chunk before the format, to check the padding byte is skipped.
  body += "odd ";
  // The stated size is 3, without the padding byte. A reader that adds only 3 lands one byte early
  // and finds no "fmt " there, so every file built here checks the skip.
  Put32(body, 3);
  body += "abc";
  body += '\0';
  body += "fmt ";
  Put32(body, uint32_t(fmt.size()));
  body += fmt;
  body += "data";
  Put32(body, uint32_t(data.size()));
  body += data;
  std::string out = "RIFF";
  // The RIFF size leaves out the 8 bytes of the tag and of the size itself, but counts the "WAVE"
  // in the body.
  Put32(out, uint32_t(body.size()));
  return out + body;
}

// Copies the floats as they lie in memory, so the result is valid WAV data only on a little-endian
// machine. Floats64 relies on the same.
std::string Floats32(std::initializer_list<float> values) {
  std::string s;
  for (float f : values) s.append(reinterpret_cast<const char*>(&f), 4);
  return s;
}

std::string Floats64(std::initializer_list<double> values) {
  std::string s;
  for (double d : values) s.append(reinterpret_cast<const char*>(&d), 8);
  return s;
}

// Two digits make one byte; the loop ends at the terminator, and a single digit left over would be
// ignored.
std::string Hex(const char* hex) {
  std::string out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) out += char(std::stoi(std::string(hex + i, 2), nullptr, 16));
  return out;
}

// 0.25 s of a 440 Hz tone at half amplitude, mono, 8000 Hz, Ogg Vorbis.
const char* const kToneOgg =
    "4f6767530002000000000000000001000000000000000418cd23011e01766f726269730000000001401f000000000000401f000000000000"
    "99014f6767530000000000000000000001000000010000006ccb55d80a44ffffffffffffffff9003766f7262697334000000586970682e4f"
    "7267206c6962566f72626973204920323032303037303420285265647563696e6720456e7669726f6e6d656e7429000000000105766f7262"
    "69730f42435601000001000c5214212519534a630895525229051d63505b471d63d4394621641053884919a57b4f2a95584ac81152582945"
    "1d534c534995529629451d631453482153d63165a173144b864909256c4dae74164be899639631461d63ce5a4a9d63d631451d63525249a1"
    "73183a662564143a46c5e8627c303a95a24228bec7de52e92d858a5b8abdd71a53eb2d84184b69c1086173edb5d5dc4a6ac518638c31c6c5"
    "e2532882d09055000001000040040142435601000a0000c2500c455180d0905500400600800014457114c7711c479224cb02424356010040"
    "0000020000288ee12892234992645996655996a67996a8b9aa2ffbae2eebaeedeaba0e8486ac04008000001846a1754c2a831043ca438414"
    "63d033a310430c4cc61c634e34a40c328833c59032885b2c2ea81004a1212b0280280000c018c418620c39e7a4645222e798944e4a039da3"
    "d451ca2895144b8c19a5125b893182ce51ea286594428ca5c58c5289b1c4540000408003004080855068c88a00200a00803006298594428c"
    "29e614738831e51c830c31c62064ce29e818934e4ae59c93ce49891863ce310795734e4ae7a472d049c9a413000010e00000106021141ab2"
    "2200881300304892a6599a268a96a689a2678aaaea89a2aa5a9e679a9e69aaaa679aaa6aaaaaeb9aaaeaca96e799a6679aaaea99a6aa8aa6"
    "eabaa6aabaaea7aab66cbaaa2e9bae6adbaeecfab66bbbbeeea9aa6c9baa2beba6eacabaeacab6eebab6ed4b9ea7aaa2aabaae67aaaeabba"
    "ae6eabae6bdb9a6acaaea9bab26dbaae2dbbb26cebae2cebba66aaae6cbaaa2d9bae2cebaeecdab62acbba2fbaae6eabb2acfbaa2cfbbe6c"
    "ebbaeedabaf08bae6bebaa2cebbe2acbbe31dbb6f0cbba2e1c9327aaaaa7aaaeeb99aaebaaae6bdbaaebdabaa69aae6cbaae2d9baa2bdbaa"
    "2cebb62bcbb6ae99aa2c9bae2bdba6ebcab22acbbeefcab26e8baeebeba62cebba2acbc2eeeaba31ccb6adfba2ebeaba2acbbaafcab2aebb"
    "baeefbb26e0bbba6aaba6ecab2af9bb2acfbb6ae0bcbacdbba31baaeefabb22dfcaa2c0bbfaefbc232eb3e63745d5f576d591856d9f67ddd"
    "f79563d67561596d5bf95d5b67bcbe6e0cbb6efccaad0bcbb2dab6b1ccbaad2cafaf1bc32eec7c5bf8959aaadab6e9baba6ecab2afcbba2e"
    "b475dd5746d7f57dd5b67d5f9565dfb7855f691bc3b08caeabfbaa2cebc26bcbca2febbab0ecc22f2cab6d2bbfabebca30dbbab0dcbeb02c"
    "bfee0bcbaadbbeefeabad2b57565b97d9fb12bb7f10b0000187000000830a10c141ab222008813004010720e2906a1620a4208a1a410422a"
    "15635232e6a464ce4929a594144a49ad624c4ae69c94cc3129a194964a29a984525a2aa5c4144a692da5d6624aa9c5504a6ba5a4d64a49ad"
    "a594624cadc518312625734e4ae69c9492526b2595d632e728650e4aea20a4944a2aada4d462e69ca40e3a2b1d84d44a2a319594620ba9c4"
    "564a6aada414632b31d5d45a8e21a5184b4ab195945a6d31d5d65aab35624c4ae69c94cc392a25a5d64a2aad65ce49ea20b4d43928a9a4d4"
    "622a29c5ca39491d849432c8a894945a2ba9c4125289adb4146329a9c5d462ae29c51643492d96945a2ca9c4d6628cb5b5545327a5c59252"
    "8c2595185bacb9b6d66a0ca5c4564a8bb1a4945b6b31d716638ea1a4164b2bb195945a6cb5e5d85acb35b554634aadd616638d31e5946bad"
    "3da7d6624d31d5da5aacb9d5965bccb5e74e4a6ba594164b4a31b6d6628d31e61c4a69ada4145b2929c6d65aadadc55c4329b195d25a2ca9"
    "c4d862acb5c556636aadc6165bada5b55a6badbdc6565b2eadd5dc62ac3db5946bacb5e658536d0500000c380000049850060a0d59090044"
    "010000c630c618844629c79c93d228e59c73522ae720849052e61c841052ca9c83504a4b9973104a49299492526aad8552526aadb5020000"
    "0a1c0000026cd094581ca0d0909500402a0080c171344d1455d5757d5fb12c515455d7956de3572c4d145555766d5bf835515455d7b56ddb"
    "167e4d1455557665d9b685a2aabab26ddbb26e0bc3a8aaae6bdbb26deba8aeabdbbaaddbba2f545d59966d5bb7751dd7b675ddf6755df819"
    "b36debb66eebbef0230c47dff821e4e3fb74420800004f7000002ab061758493a2b1c0424356020019000080314a198518334831a618634c"
    "31c698000080010700800013ca40a1212b0280280000c039e79c73ce39e79c73ce39e79c73ce39e79c738e31c618638c31c618638c31c618"
    "638c31c618638c31c618638c31c618634c00c04e8403c04e84855068c84a00201c00004008212929a594524a1153ce414929a59452aa1483"
    "8c4a4a29a59452a4147594524a29a59422a5a0a492524a29a594494929a594524a29a58c3a4a29a594524a29a594524a29a594524a29a594"
    "524a29a594524a29a594524a29a594524a29a594524a29a594524a29a594524a29a594524a29a594524a29a594524a29a5544a29a594524a"
    "29a594524a29a5140060f2e000009560e30c2b496785a3c18586ac040072030000851883104269ada454524a2555ce41282594944a4a2995"
    "9452aa9883104a2aa9a592524a29b5d24128a194504a292594524a282584104a09a19454422ba984524a07a184124229a184544a292594ce"
    "412821850e4249a594d442481d745452292195524a2925a5943a08a19492524b2d95525a4aa974125229a995d4526aa9b5925209a1a4564a"
    "4925a5d25a4925b5124a4925a594524b2985545249258492522a25b5965a4aa9b5d65248a99594524aa9a5d4524a25a5904a4aa99492526a"
    "259594526a2195944a4929a4d44a29a5a4544249a9a5525a4a2db5944a49a9b4545249a594944a4929a5524a4b29a5124a4aa9a5945a4929"
    "8592524a299592524b25b5544a0a25a5945249a9b494524b29959252010040070e00000146545a889d665c79048e28649880020000400040"
    "800920304050300a418030020100000000c000001f000047011011d19cc1014282c2024383c3030000000000000000000000804f67675300"
    "04d0070000000000000100000002000000e974938c09110f0d100f0f0f0f11b69d99755102007d561a0040755447d42eba9f9973a71200e8"
    "960200004c2300ba9f996d5502004a010000a205ba9f9973a71200e894020000dcae7f00ba9f9973a71200ac1fe50000c0eb16ba9f9973a7"
    "1200acbf0f0000def702ba9f9973a71200ac1fe50100c0eb4aba9f996d5502009d920000605cff04aed45058a904003a65050018c7ec9c5d"
    "4f";

// Each encoding must end up as floats from -1 to 1 with the channels interleaved, whatever its
// width and sign convention in the file.
TEST(AudioClipWav, DecodesEveryEncoding) {
  struct Case {
    const char* what;
    std::string file;
    int channels;
    std::vector<float> expected;
  };
  // Integer samples are divided by half their range, so the lowest value is exactly -1 and the
  // highest falls just short of 1. 8-bit data is unsigned around 128: 255 gives 127/128 and 0
  // gives -1. The others are signed and little-endian: 00 00 C0 is -4194304, and over 8388608 that
  // is -0.5. The float case also shows clamping, where 2 becomes 1 and -3 becomes -1.
  const Case cases[] = {
      {"8-bit", Wav(1, 1, 8000, 8, Bytes({128, 255, 0})), 1, {0.0f, 127 / 128.0f, -1.0f}},
      {"16-bit", Wav(1, 1, 8000, 16, Bytes({0x00, 0x40, 0x00, 0x80, 0xFF, 0x7F})), 1, {0.5f, -1.0f, 32767 / 32768.0f}},
      {"24-bit", Wav(1, 1, 8000, 24, Bytes({0x00, 0x00, 0xC0, 0x00, 0x00, 0x40})), 1, {-0.5f, 0.5f}},
      {"32-bit", Wav(1, 1, 8000, 32, Bytes({0, 0, 0, 0x40, 0, 0, 0, 0x80})), 1, {0.5f, -1.0f}},
      {"float", Wav(3, 2, 8000, 32, Floats32({0.25f, -0.75f, 2.0f, -3.0f})), 2, {0.25f, -0.75f, 1.0f, -1.0f}},
      {"double", Wav(3, 1, 8000, 64, Floats64({0.125, -0.5})), 1, {0.125f, -0.5f}},
      {"extensible", Wav(1, 2, 8000, 16, Bytes({0x00, 0x40, 0x00, 0xC0}), -1, true), 2, {0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(AudioClip::DecodeWav(c.file, clip, error)) << error;
    EXPECT_EQ(clip.frequency, 8000);
    EXPECT_EQ(clip.channels, c.channels);
    ASSERT_EQ(clip.samples.size(), c.expected.size());
    // The tolerance is tight enough to tell the divisors apart: 0x4000 over 32767 instead of 32768
    // would be off by about 0.000015 and fail.
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip.samples[i], c.expected[i], 1e-6f) << i;
  }
}

TEST(AudioClipWav, LengthCountsFramesNotSamples) {
  // Each frame takes 4 bytes, so 4000 frames at 8000 Hz last 0.5 s. Counting samples instead would
  // give 8000 and a full second.
  std::string data(4 * 4000, '\0');  // 4000 stereo 16-bit frames
  AudioClip clip;
  std::string error;
  ASSERT_TRUE(AudioClip::DecodeWav(Wav(1, 2, 8000, 16, data), clip, error)) << error;
  EXPECT_EQ(clip.frameCount(), 4000u);
  EXPECT_FLOAT_EQ(clip.length(), 0.5f);
}

TEST(AudioClipWav, RefusesMalformedFilesAndKeepsTheClip) {
  std::string good = Wav(1, 1, 8000, 16, Bytes({0, 0}));
  // Ends right before the data chunk, so the format is complete but there are no samples to read.
  std::string noData = good.substr(0, good.find("data"));
  // Keeps the chunk's id, its size and only the first 4 bytes of its contents, that is the format
  // tag and the channel count. The chunk still claims its full size.
  std::string truncatedFmt = good.substr(0, good.find("fmt ") + 12);
  // At 1000 Hz, 8-bit mono, a second is 1000 bytes, so this is a single frame over the longest
  // length allowed. The low rate keeps the file small.
  std::string hugeData = Wav(1, 1, 1000, 8, std::string(size_t(AudioClip::kMaxSeconds * 1000) + 1, '\x80'));
  struct Case {
    const char* what;
    std::string file;
    std::string error;
  };
  // The last field is a fragment the message must contain, which proves that the file was refused
  // for the intended reason and not by some other check. The explicit block sizes serve the same
  // end: "block size" gives 3 where 2 channels of 16 bits need 4.
  const Case cases[] = {
      {"empty", "", "not a RIFF/WAVE"},
      {"other RIFF", "RIFF\x04\0\0\0AVI ", "not a RIFF/WAVE"},
      {"no data", noData, "cannot read the WAV stream"},
      {"truncated format", truncatedFmt, "cannot read the WAV stream"},
      {"no channels", Wav(1, 0, 8000, 16, "", 2), "channel count"},
      {"nine channels", Wav(1, 9, 8000, 16, ""), "channel count"},
      {"rate too low", Wav(1, 1, 10, 16, ""), "sample rate"},
      {"rate too high", Wav(1, 1, 1000000, 16, ""), "sample rate"},
      {"12-bit", Wav(1, 1, 8000, 12, "", 2), "unsupported encoding"},
      {"compressed", Wav(2, 1, 8000, 4, "", 1), "unsupported encoding"},
      {"block size", Wav(1, 2, 8000, 16, "", 3), "inconsistent block"},
      {"too long", hugeData, "longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioClip clip;
    // A marker sample: a failed decode must leave the caller's clip as it was, so it has to be
    // there still afterwards.
    clip.samples = {0.5f};
    std::string error;
    EXPECT_FALSE(AudioClip::DecodeWav(c.file, clip, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(clip.samples, std::vector<float>{0.5f});
  }
}

TEST(AudioClipWav, TakesWhatIsThereWhenTheDataSizeIsTooLarge) {
  std::string file = Wav(1, 1, 8000, 16, Bytes({0x00, 0x40, 0x00, 0xC0}));
  size_t sizeAt = file.find("data") + 4;
  // Sets the data size to 0xFFFFFFFF, as writers do that stream a file without knowing its length.
  // Only 4 bytes follow, so the decoder has to stop at the end of the file and return the two
  // samples.
  for (int i = 0; i < 4; ++i) file[sizeAt + size_t(i)] = '\xFF';
  AudioClip clip;
  std::string error;
  ASSERT_TRUE(AudioClip::DecodeWav(file, clip, error)) << error;
  EXPECT_EQ(clip.samples, (std::vector<float>{0.5f, -0.5f}));
}

// Length and level are compared with tolerances, since a lossy codec does not give back the exact
// samples; 0.01 s is 80 frames at this rate.
TEST(AudioClipOgg, DecodesVorbis) {
  AudioClip clip;
  std::string error;
  ASSERT_TRUE(AudioClip::DecodeOgg(Hex(kToneOgg), clip, error)) << error;
  EXPECT_EQ(clip.frequency, 8000);
  EXPECT_EQ(clip.channels, 1);
  EXPECT_NEAR(clip.length(), 0.25f, 0.01f);
  // The tone's level survives the lossy round trip.
  double sum = 0;
  for (float s : clip.samples) sum += double(s) * s;
  double rms = std::sqrt(sum / double(clip.samples.size()));
  // A sine's RMS is its amplitude over the square root of 2, here about 0.354. A wrong sample
  // scale would show up as a different level.
  EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.05);
}

TEST(AudioClipOgg, RefusesBrokenStreams) {
  std::string ogg = Hex(kToneOgg);
  struct Case {
    const char* what;
    std::string file;
  };
  // From an empty file to one that begins with the right magic, so recognising "OggS" alone cannot
  // pass for a successful decode.
  const Case cases[] = {
      {"empty", ""},
      {"not ogg", "RIFF....WAVE"},
      {"header only", ogg.substr(0, 40)},
      {"garbage after the magic", "OggS" + std::string(4000, '\x5A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(AudioClip::DecodeOgg(c.file, clip, error));
    // Unlike the WAV cases, this asks only that there is a message, not what it says.
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(clip.samples.empty());
  }
}

// A tone at half amplitude, `channels` wide.
std::vector<float> Tone(int channels, int rate, double seconds) {
  // Interleaved samples: whole frames times channels. Dividing the index by the channel count
  // gives the frame, so all channels of a frame hold the same value; with 2 channels, samples 4
  // and 5 both belong to frame 2.
  std::vector<float> out(size_t(seconds * rate) * size_t(channels));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = float(0.5 * std::sin(2 * M_PI * 440.0 * double(i / size_t(channels)) / rate));
  return out;
}

TEST(AudioClipOgg, DecodesEveryCodecItAllows) {
  struct Case {
    const char* encoder;
    int channels;
    int rate;
  };
  // One lossy codec, one lossless and Opus, over mono and stereo. Opus is given 48000 Hz, the rate
  // it decodes at, so the decoded frequency can be compared with the input's.
  for (Case c : {Case{"libvorbis", 2, 44100}, Case{"flac", 1, 8000}, Case{"libopus", 2, 48000}}) {
    SCOPED_TRACE(c.encoder);
    std::string error;
    const std::string file =
        testing_support::OggFile(c.encoder, c.channels, c.rate, Tone(c.channels, c.rate, 0.5), &error);
    // An empty result is how the encoder helper reports failure. Stopping here keeps a missing
    // encoder from looking like a decoder fault.
    ASSERT_FALSE(file.empty()) << error;
    AudioClip clip;
    ASSERT_TRUE(AudioClip::DecodeOgg(file, clip, error)) << error;
    EXPECT_EQ(clip.channels, c.channels);
    EXPECT_EQ(clip.frequency, c.rate);
    // Codecs may add or trim some frames at the ends of a stream, hence the 0.03 s of leeway.
    EXPECT_NEAR(clip.length(), 0.5f, 0.03f);
  }
}

// Guards the cost of decoding, which the decoded samples themselves cannot show.
TEST(AudioClipOgg, DecodingGrowsTheSamplesInLinearTime) {
  // 20 s of stereo: grown frame by frame to the exact size, the buffer would be copied
  // over and over (gigabytes, hundreds of times its size); grown geometrically, it costs
  // about twice its size.
  std::string error;
  const std::string file = testing_support::OggFile("libvorbis", 2, 44100, Tone(2, 44100, 20), &error);
  ASSERT_FALSE(file.empty()) << error;
  AudioClip clip;
  size_t allocated = 0;
  {
    // The scope holds the decode and nothing else; the tone and its encoding were allocated before
    // and stay out of the total. The count is read before the scope closes, because the counter is
    // gone after it.
    enginetest::AllocationCount count;
    ASSERT_TRUE(AudioClip::DecodeOgg(file, clip, error)) << error;
    allocated = count.bytes();
  }
  EXPECT_NEAR(clip.length(), 20.0f, 0.05f);
  // The decoder's own frame buffers come on top in sanitizer builds, which count malloc too.
  EXPECT_LT(allocated, 8 * clip.decodedBytes()) << "allocated " << allocated << " bytes for " << clip.decodedBytes();
}

TEST(AudioClipCaps, ClipsDecodingPastTheCapAreRefused) {
  // Small files of silence that decode to far more than any slime sound needs.
  const std::string hugeOgg = testing_support::OggFile("flac", 8, 384000, testing_support::Silence(8, 30 * 384000));
  // One byte per sample in the file becomes a 4-byte float: 7,000,000 frames decode to 28,000,000
  // bytes, just over the 25,165,824 of 24 MiB.
  const std::string hugeWav = testing_support::WavFile(1, 384000, 8, testing_support::Silence(1, 7'000'000));
  const std::string smallWav = testing_support::WavFile(2, 44100, 16, testing_support::Silence(2, 44100));
  ASSERT_FALSE(hugeOgg.empty());
  // Shows that the file really is small, so a limit on file size could not replace the limit on
  // decoded size.
  ASSERT_LT(hugeOgg.size(), 200'000u);
  struct Case {
    const char* what;
    // A reference, so the table does not copy the big files; the strings above must outlive it.
    const std::string& file;
    bool ogg;
    size_t budget;
    const char* error;
  };
  // The message names the limit that was applied, in whole units: 100,000 bytes are 97.6 KiB and
  // read as 97. In the last case the caller allows 1 GiB but the message still says 24 MiB, so a
  // caller can lower the cap but not raise it.
  const Case cases[] = {
      {"30 s of 8 channels at 384 kHz in Ogg", hugeOgg, true, AudioClip::kMaxDecodedBytes,
       "decodes to more than 24 MiB"},
      {"18 s at 384 kHz in 8-bit WAV", hugeWav, false, AudioClip::kMaxDecodedBytes, "decodes to more than 24 MiB"},
      {"over the budget the caller gives", smallWav, false, 100'000, "decodes to more than 97 KiB"},
      {"a budget over the cap is the cap", hugeWav, false, size_t(1) << 30, "decodes to more than 24 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioClip clip;
    clip.samples = {0.5f};
    std::string error;
    bool ok = c.ogg ? AudioClip::DecodeOgg(c.file, clip, error, c.budget)
                    : AudioClip::DecodeWav(c.file, clip, error, c.budget);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The marker survives here too: going over the budget must not leave a partly filled clip
    // behind.
    EXPECT_EQ(clip.samples, std::vector<float>{0.5f});
  }
  AudioClip fits;
  std::string error;
  // The budget is exactly what the clip needs, 44100 stereo frames of 4-byte floats or 352,800
  // bytes, so reaching the limit is allowed and only passing it is refused.
  EXPECT_TRUE(AudioClip::DecodeWav(smallWav, fits, error, 2 * 44100 * 4)) << error;
}

class AudioClipLoaderTest : public enginetest::TempAssetsTest {
 protected:
  // The loader is registered with the resources of this test's own engine, so the base class has
  // to be set up first.
  void SetUp() override {
    TempAssetsTest::SetUp();
    AudioClip::RegisterLoader(engine().resources());
  }
  std::shared_ptr<AudioClip> Load(const std::string& path) { return engine().resources().Load<AudioClip>(path); }
};

TEST_F(AudioClipLoaderTest, FindsWavThenOggByPathWithoutExtension) {
  Write("Audio/a/a_1.wav", Wav(1, 1, 8000, 16, Bytes({0x00, 0x40})));
  Write("Audio/a/a_2.ogg", Hex(kToneOgg));
  // The two files differ in rate, 11025 Hz here against 8000 Hz in the Ogg tone, so the frequency
  // checked below tells which one was loaded.
  Write("Audio/a/both.wav", Wav(1, 1, 11025, 16, Bytes({0, 0})));
  Write("Audio/a/both.ogg", Hex(kToneOgg));

  auto wav = Load("Audio/a/a_1");
  ASSERT_NE(wav, nullptr);
  // The clip is named after the last part of its path, without folders or extension.
  EXPECT_EQ(wav->name, "a_1");
  EXPECT_EQ(wav->samples, std::vector<float>{0.5f});
  auto ogg = Load("Audio/a/a_2");
  ASSERT_NE(ogg, nullptr);
  EXPECT_EQ(ogg->frequency, 8000);
  auto both = Load("Audio/a/both");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->frequency, 11025);

  // Equal pointers mean the same clip object is shared, not an equal copy; the load count confirms
  // that the file was decoded once.
  EXPECT_EQ(Load("Audio/a/a_1"), wav);  // cached
  EXPECT_EQ(engine().resources().loadCount(typeid(AudioClip), "Audio/a/a_1"), 1);
}

TEST_F(AudioClipLoaderTest, MissingIsQuietBrokenIsLoggedUnsafeIsRefused) {
  Write("Audio/broken.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
  // A valid clip outside the Audio folder. Because it exists and would decode, the null at the end
  // comes from the ".." in the path and not from a missing or broken file.
  Write("secret.wav", Wav(1, 1, 8000, 16, Bytes({0, 0})));
  engine::LogCapture cap;
  EXPECT_EQ(Load("Audio/missing"), nullptr);
  // Has to come before the broken file is loaded, since the capture keeps collecting and that load
  // adds an error.
  EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
  EXPECT_EQ(Load("Audio/broken"), nullptr);
  EXPECT_TRUE(enginetest::Logged(cap, LogLevel::Error, "broken.wav"));
  EXPECT_EQ(Load("Audio/../secret"), nullptr);
}

}  // namespace
