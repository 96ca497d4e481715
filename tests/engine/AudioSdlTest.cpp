// The SDL mixer backend on SDL's "disk" driver: what the mixer writes is read back
// from the file and measured.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/World.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// A mono 440 Hz tone at 22050 Hz (so the mixer also resamples).
std::shared_ptr<AudioClip> Tone(double seconds) {
  std::vector<float> s(size_t(seconds * 22050));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(2 * M_PI * 440 * double(i) / 22050));
  return AudioClip::Create("tone", 22050, 1, std::move(s));
}

struct Levels {
  double left = 0, right = 0;
  size_t frames = 0;
};

// Sums of absolute sample values per channel of an S16 stereo raw file.
Levels Measure(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Levels l;
  l.frames = bytes.size() / 4;
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    int16_t left, right;
    std::memcpy(&left, bytes.data() + i, 2);
    std::memcpy(&right, bytes.data() + i + 2, 2);
    l.left += std::abs(int(left));
    l.right += std::abs(int(right));
  }
  return l;
}

class AudioSdlTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    const char* d = std::getenv("SDL_AUDIODRIVER");
    const char* f = std::getenv("SDL_DISKAUDIOFILE");
    savedDriver_ = d ? d : "";
    savedFile_ = f ? f : "";
    rawFile = out_.path() / "mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", rawFile.c_str(), 1);
    EngineTest::SetUp();
    audio = AudioSystem::Install(engine(), AudioSystem::Backend::Sdl);
    ASSERT_EQ(audio->backend(), AudioSystem::Backend::Sdl) << "SDL's disk audio driver did not open";
    auto* sdl = static_cast<engine::SdlMixerBackend*>(audio->device());
    ASSERT_EQ(sdl->driverName(), "disk");
    ASSERT_EQ(sdl->frequency(), 44100);
    ASSERT_EQ(sdl->channels(), 2);
    source = engine().world().CreateObject("Speaker")->AddComponent<AudioSource>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Restore("SDL_AUDIODRIVER", savedDriver_);
    Restore("SDL_DISKAUDIOFILE", savedFile_);
  }
  static void Restore(const char* name, const std::string& value) {
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  }

  // Plays until the mixer reports the voice done (the disk driver runs at real-time
  // pace), then closes the device so the file is complete.
  Levels PlayAndMeasure(float pan) {
    source->SetClip(Tone(0.2));
    source->SetPanStereo(pan);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source->isPlaying() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      audio->Update();
    }
    EXPECT_FALSE(source->isPlaying()) << "the voice never ended";
    AudioSystem::Install(engine(), AudioSystem::Backend::None);
    return Measure(rawFile);
  }

  std::filesystem::path rawFile;
  AudioSystem* audio = nullptr;
  AudioSource* source = nullptr;

 private:
  testing_support::TempDir out_{"slimetoy-audio"};
  std::string savedDriver_, savedFile_;
};

TEST_F(AudioSdlTest, PannedRightSoundsOnlyOnTheRight) {
  Levels l = PlayAndMeasure(1.0f);
  ASSERT_GE(l.frames, size_t(0.2 * 44100 * 0.9));
  EXPECT_GT(l.right, 0.2 * 44100 * 1000);  // the tone is there, about 0.32 x full scale on average
  EXPECT_EQ(l.left, 0);
}

TEST_F(AudioSdlTest, HalfLeftHalvesTheRightAfterTheDeviceWasReopened) {
  // The output re-applied unchanged stays open; a new format reopens it, and voices
  // still mix after that.
  ASSERT_TRUE(audio->ReapplyConfiguration());
  EXPECT_EQ(audio->outputRestarts(), 0);
  engine::AudioOutputConfig changed = audio->configuration();
  changed.chunkSize = 512;
  ASSERT_TRUE(audio->ApplyConfiguration(changed));
  EXPECT_EQ(audio->outputRestarts(), 1);
  Levels l = PlayAndMeasure(-0.5f);
  ASSERT_GT(l.left, 0);
  EXPECT_NEAR(l.right / l.left, 0.5, 0.03);
}

TEST(SdlMixerPan, BalanceLaw) {
  struct Case {
    float pan;
    int left, right;
  };
  const Case cases[] = {{-1, 255, 0}, {-0.5f, 255, 128}, {0, 255, 255},  {0.5f, 128, 255},
                        {1, 0, 255},  {7, 0, 255},       {NAN, 255, 255}};
  for (const Case& c : cases) {
    uint8_t l, r;
    engine::SdlMixerBackend::PanGains(c.pan, l, r);
    EXPECT_EQ(int(l), c.left) << c.pan;
    EXPECT_EQ(int(r), c.right) << c.pan;
  }
}

}  // namespace
