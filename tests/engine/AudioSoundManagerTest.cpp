// The sound manager over the recording backend: ids, volumes, mutes, music rules,
// pause and resume.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/common/EngineTest.h"

using engine::AudioClip;
using engine::AudioSystem;
using engine::RecordingBackend;
using engine::SoundManager;

namespace {

// One sample lasts a millisecond at 1000 Hz, so a clip of 0.05 s has 50 samples. Adding 0.5 before
// the cast rounds to the nearest sample; without it a product that lands a hair under 50 would be
// cut to 49 and the clip would end early.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
  return AudioClip::Create(name, 1000, 1, std::vector<float>(size_t(seconds * 1000 + 0.5), 0.0f));
}

class SoundManagerTest : public testing_support::EngineTest {
 protected:
  // The base class sets up the engine first because Install needs it. The manager is fetched last,
  // when the recording backend is already in place.
  void SetUp() override {
    EngineTest::SetUp();
    audio = AudioSystem::Install(engine(), AudioSystem::Backend::Recording);
    rec = audio->recording();
    manager = &SoundManager::Get();
  }
  void Frames(int n) {
    // Each frame advances the engine by 0.01 s, so Frames(50) is half a second of clip time.
    for (int i = 0; i < n; ++i) engine().Frame(0.01);
  }
  // The volume the device has for an audio, or -1 when it is silent.
  float DeviceVolume(int id) {
    // The lookup goes from the manager's id to its entry, then through the entry's voice to the
    // backend. An unknown id and an entry whose voice is gone both give -1, while a muted voice
    // still exists and gives 0, so the tests can tell the two apart.
    const SoundManager::Audio* a = manager->GetAudio(id);
    const RecordingBackend::Voice* v = a ? rec->voice(a->voice) : nullptr;
    return v ? v->volume : -1;
  }
  AudioSystem* audio = nullptr;
  RecordingBackend* rec = nullptr;
  SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, IdsAreDistinctAndFindAudioByIdAndName) {
  int a = manager->PlaySound(Clip("pop", 1));
  int b = manager->PlaySound(Clip("pop", 1));
  int c = manager->PlayUISound(Clip("click", 1));
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // A null clip gets -1 instead of an id, which the positive ids above can never equal.
  EXPECT_EQ(manager->PlaySound(nullptr), -1);
  ASSERT_NE(manager->GetAudio(c), nullptr);
  EXPECT_EQ(manager->GetAudio(c)->kind, SoundManager::Kind::UISound);
  ASSERT_NE(manager->GetAudio("pop"), nullptr);
  EXPECT_EQ(manager->GetAudio("pop")->id, b);  // the most recent one
  EXPECT_EQ(manager->GetAudio("none"), nullptr);
  EXPECT_EQ(manager->GetAudio(123456789), nullptr);
  EXPECT_EQ(&SoundManager::Get(), manager);
}

TEST_F(SoundManagerTest, VolumesMultiplyAndMutesKeepThem) {
  int music = manager->PlayMusic(Clip("bgm", 10), 0.5f);
  int sound = manager->PlaySound(Clip("pop", 10), 0.8f, true);
  int ui = manager->PlayUISound(Clip("click", 10), 1.0f);
  manager->SetGlobalVolume(0.5f);
  manager->SetMusicVolume(0.5f);
  // The entry's own volume, its kind's volume and the global volume are multiplied: 0.5 x 0.5 x
  // 0.5 = 0.125 for music. The music volume leaves the other two alone, so they get 0.8 x 0.5 =
  // 0.4 and 1.0 x 0.5 = 0.5.
  EXPECT_FLOAT_EQ(DeviceVolume(music), 0.125f);
  EXPECT_FLOAT_EQ(DeviceVolume(sound), 0.4f);
  EXPECT_FLOAT_EQ(DeviceVolume(ui), 0.5f);

  manager->SetSoundsMute(true);
  EXPECT_FLOAT_EQ(DeviceVolume(sound), 0.0f);
  EXPECT_FLOAT_EQ(DeviceVolume(music), 0.125f);
  manager->SetSoundsMute(false);
  EXPECT_FLOAT_EQ(DeviceVolume(sound), 0.4f);
  manager->SetGlobalMute(true);
  EXPECT_FLOAT_EQ(DeviceVolume(ui), 0.0f);
  EXPECT_FLOAT_EQ(manager->globalVolume(), 0.5f);
  manager->SetGlobalMute(false);
  // Volumes set while a voice is sounding reach the device at once, with no frame in between: 1.0
  // x 0.2 x 0.5 = 0.1 here.
  manager->SetUISoundsVolume(0.2f);
  EXPECT_FLOAT_EQ(DeviceVolume(ui), 0.1f);
  manager->SetAudioVolume(sound, 1.0f);
  EXPECT_FLOAT_EQ(DeviceVolume(sound), 0.5f);
}

TEST_F(SoundManagerTest, MusicIsOneAtATimeLoopsAndStartsFromItsTime) {
  int first = manager->PlayMusic(Clip("a", 1));
  // The arguments after the clip are volume, loop, persistence across scene loads and start time.
  int second = manager->PlayMusic(Clip("b", 1), 1, true, false, 0.75f);
  EXPECT_FALSE(manager->IsPlaying(first));
  EXPECT_TRUE(manager->IsPlaying(second));
  const auto* v = rec->voice(manager->GetAudio(second)->voice);
  ASSERT_NE(v, nullptr);
  EXPECT_DOUBLE_EQ(v->timeline.offset, 0.75);
  Frames(50);  // 0.5 s: past the clip's end, back at 0.25
  EXPECT_TRUE(manager->IsPlaying(second));
  EXPECT_NEAR(audio->Position(manager->GetAudio(second)->voice), 0.25, 1e-6);
  // Sounds do not stop music.
  manager->PlaySound(Clip("pop", 1));
  EXPECT_TRUE(manager->IsPlaying(second));
}

TEST_F(SoundManagerTest, InterfaceSoundsNeverLoopAndEndedAudioCanPlayAgain) {
  int ui = manager->PlayUISound(Clip("click", 0.05));
  EXPECT_FALSE(manager->GetAudio(ui)->loop);
  // Five frames are exactly the clip's 0.05 s, and reaching the end counts as ended. The entry
  // outlives its voice, whose number goes back to 0, so the same id can be played again with a new
  // volume.
  Frames(5);
  EXPECT_FALSE(manager->IsPlaying(ui));
  EXPECT_EQ(manager->GetAudio(ui)->voice, 0);
  EXPECT_TRUE(manager->Play(ui, 0.3f));
  EXPECT_TRUE(manager->IsPlaying(ui));
  EXPECT_FLOAT_EQ(DeviceVolume(ui), 0.3f);
  EXPECT_FALSE(manager->Play(987654321, 1));
}

TEST_F(SoundManagerTest, PauseAllHoldsEveryAudioUntilResume) {
  int sound = manager->PlaySound(Clip("pop", 0.1));
  // Looping is turned off so that the music can end by itself after the resume.
  int music = manager->PlayMusic(Clip("bgm", 0.1), 1, false);
  Frames(5);
  manager->PauseAll();
  EXPECT_TRUE(manager->GetAudio(sound)->paused);
  // A full second passes here, ten times the clip length. Both clips had used 0.05 s before the
  // pause, so the five frames after the resume finish them.
  Frames(100);
  EXPECT_TRUE(manager->IsPlaying(sound));
  EXPECT_TRUE(manager->IsPlaying(music));
  manager->ResumeAll();
  Frames(5);
  EXPECT_FALSE(manager->IsPlaying(sound));
  EXPECT_FALSE(manager->IsPlaying(music));
}

TEST_F(SoundManagerTest, StopsByKindAndResetForgetsEverything) {
  int music = manager->PlayMusic(Clip("bgm", 10));
  int sound = manager->PlaySound(Clip("pop", 10));
  int ui = manager->PlayUISound(Clip("click", 10));
  manager->StopAllSounds();
  EXPECT_FALSE(manager->IsPlaying(sound));
  EXPECT_TRUE(manager->IsPlaying(music));
  manager->Stop(ui);
  EXPECT_FALSE(manager->IsPlaying(ui));
  // The volume and the mute are moved off their defaults so that Reset has something to undo.
  manager->SetMusicVolume(0.1f);
  manager->SetGlobalMute(true);
  manager->Reset();
  EXPECT_FALSE(manager->IsPlaying(music));
  EXPECT_EQ(manager->GetAudio(music), nullptr);
  EXPECT_FLOAT_EQ(manager->musicVolume(), 1);
  EXPECT_FALSE(manager->globalMute());
  EXPECT_EQ(rec->playingCount(), 0u);
}

TEST_F(SoundManagerTest, MusicThatDoesNotPersistStopsWhenTheSceneLoads) {
  int music = manager->PlayMusic(Clip("bgm", 10), 1, true, false);
  // The sound loops too, so the different outcome after the load comes from its kind and not from
  // the loop flag.
  int sound = manager->PlaySound(Clip("pop", 10), 1, true);
  Frames(1);
  EXPECT_TRUE(manager->IsPlaying(music));
  engine().world().LoadScene("Other");
  Frames(2);
  EXPECT_FALSE(manager->IsPlaying(music));
  EXPECT_TRUE(manager->IsPlaying(sound));

  // The same call with persistence on survives the next load.
  int kept = manager->PlayMusic(Clip("bgm2", 10), 1, true, true);
  engine().world().LoadScene("Third");
  Frames(2);
  EXPECT_TRUE(manager->IsPlaying(kept));
}

TEST(SoundManagerWithoutAudio, HandsOutIdsButNothingSounds) {
  // The directory is declared before the engine, so it is destroyed after it and the engine's
  // paths stay valid for its whole life.
  testing_support::TempDir data;
  engine::EngineOptions o;
  o.assetsRoot = data.path();
  o.persistentDataPath = data.path() / "data";
  engine::Engine e(o);
  SoundManager& m = SoundManager::Get();
  int id = m.PlaySound(Clip("pop", 1));
  EXPECT_GT(id, 0);
  EXPECT_FALSE(m.IsPlaying(id));
  // A frame must also run with an entry that has no voice and no audio system behind it.
  e.Frame(0.1);
}

}  // namespace
