// Sounds by name over the sound manager: kinds, replays, mute switches, the native
// host's handlers and muting while the app is paused.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"
#include "play/HQSound.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"
#include "tests/play/SilentWav.h"

namespace fs = std::filesystem;
using Kind = engine::SoundManager::Kind;
using SoundType = HQSound::SoundType;

namespace {

// Plays sounds by name through HQSound over a recording audio backend, so the tests can read the
// volume, position and number of voices without a sound device. Options writes small clips to a
// temporary asset folder before the engine starts, and SetUp then installs the backend on the
// running engine. HQSound keeps its name-to-id table in static state, which is cleared around each
// test. The tests go from single plays through mute switches to native calls and app pauses, and
// the last one runs with no engine at all.
class HQSoundTest : public testing_support::EngineTest {
 protected:
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    assets_ = std::make_unique<testing_support::TempDir>("slimetoy-assets");
    fs::create_directories(assets_->path() / "Sounds");
    for (const char* n : {"click", "pop", "bgm", "theme"})
      std::ofstream(assets_->path() / "Sounds" / (std::string(n) + ".wav"), std::ios::binary) << playtest::SilentWav(2);
    // The clips must exist under this root in a Sounds folder, because the tests name them without
    // folder or extension.
    o.assetsRoot = assets_->path();
    return o;
  }
  void SetUp() override {
    EngineTest::SetUp();
    HQSound::ResetSound();
    audio = engine::AudioSystem::Install(engine(), engine::AudioSystem::Backend::Recording);
    // Belongs to the installed audio system, so a test that restarts the engine has to fetch both
    // pointers again.
    rec = audio->recording();
  }
  void TearDown() override {
    HQSound::ResetSound();
    EngineTest::TearDown();
  }
  // The device volume of a named sound, or -1 when it is silent.
  float Volume(const std::string& name) {
    // Tells two kinds of silence apart: 0 is a voice that exists but is muted or preloaded, -1
    // means the name has no sound or its voice has ended.
    const engine::SoundManager::Audio* a = HQSound::GetAudio(name);
    const engine::RecordingBackend::Voice* v = a ? rec->voice(a->voice) : nullptr;
    return v ? v->volume : -1;
  }

  engine::AudioSystem* audio = nullptr;
  engine::RecordingBackend* rec = nullptr;

 private:
  // Held by the fixture so that the folder outlives the local options object and lasts while the
  // engine reads from it.
  std::unique_ptr<testing_support::TempDir> assets_;
};

TEST_F(HQSoundTest, EachTypeReachesTheManagerAsItsKind) {
  int ui = HQSound::PlayUISound("click", 0.5f);
  int sound = HQSound::PlaySound("pop", SoundType::Sound, 0.75f, true);
  int music = HQSound::PlayMusic("bgm", 1, true, 0.5f);
  // A refused play returns -1, so a positive id shows that the sound was accepted before its
  // record is read.
  ASSERT_GT(ui, 0);
  ASSERT_GT(sound, 0);
  ASSERT_GT(music, 0);
  EXPECT_EQ(HQSound::soundIDs.at("click"), ui);
  const auto* a = HQSound::GetAudio("click");
  EXPECT_EQ(a->kind, Kind::UISound);
  EXPECT_FALSE(a->loop);
  EXPECT_EQ(HQSound::GetAudio("pop")->kind, Kind::Sound);
  EXPECT_TRUE(HQSound::GetAudio("pop")->loop);
  const auto* m = HQSound::GetAudio("bgm");
  EXPECT_EQ(m->kind, Kind::Music);
  EXPECT_TRUE(m->loop);
  EXPECT_FALSE(m->persist);
  // The last argument of PlayMusic is the start position, so the voice stands at 0.5 without any
  // time having run.
  EXPECT_NEAR(audio->Position(m->voice), 0.5, 1e-6);
  EXPECT_FLOAT_EQ(Volume("click"), 0.5f);
  EXPECT_FLOAT_EQ(Volume("pop"), 0.75f);
}

TEST_F(HQSoundTest, OverloadsPickTheirType) {
  HQSound::PlaySound("pop", 0.25f);
  EXPECT_EQ(HQSound::GetAudio("pop")->kind, Kind::Sound);
  EXPECT_FALSE(HQSound::GetAudio("pop")->loop);
  EXPECT_FLOAT_EQ(Volume("pop"), 0.25f);
  // A bool in second place chooses the overload where it means looping and the volume follows; a
  // float there is the volume, as in the call above.
  HQSound::PlaySound("click", true, 0.5f);
  EXPECT_EQ(HQSound::GetAudio("click")->kind, Kind::Sound);
  EXPECT_TRUE(HQSound::GetAudio("click")->loop);
  EXPECT_FLOAT_EQ(Volume("click"), 0.5f);
}

TEST_F(HQSoundTest, RefusesEmptyNamesMissingClipsAndUnknownTypes) {
  engine::LogCapture cap;
  EXPECT_EQ(HQSound::PlaySound("", SoundType::Sound), -1);
  // The clip exists, so it is the type outside the enum that causes the refusal.
  EXPECT_EQ(HQSound::PlaySound("pop", static_cast<SoundType>(7)), -1);
  EXPECT_EQ(HQSound::PlayUISound("nothing"), -1);
  EXPECT_TRUE(cap.ContainsText("no sound 'nothing'"));
  // This path leads back to an existing clip, so the refusal comes from the name and not from a
  // missing file.
  EXPECT_EQ(HQSound::PlaySound("../Sounds/pop", SoundType::Sound), -1);
  // A refused play must leave no entry behind, or a later play of that name would find a bad id.
  EXPECT_TRUE(HQSound::soundIDs.empty());
  EXPECT_EQ(rec->playingCount(), 0u);
}

TEST_F(HQSoundTest, ANameLoadsOnceAndLaterPlaysSoundItAgain) {
  // Preloading creates the voice at volume 0, so the first real play has nothing left to load.
  int first = HQSound::PreloadSound("pop");
  EXPECT_FLOAT_EQ(Volume("pop"), 0.0f);
  int again = HQSound::PlaySound("pop", 0.6f, false, 1.5f);
  // The same id comes back with the new volume and start position applied to the sound already
  // loaded.
  EXPECT_EQ(again, first);
  EXPECT_FLOAT_EQ(Volume("pop"), 0.6f);
  EXPECT_NEAR(audio->Position(HQSound::GetAudio("pop")->voice), 1.5, 1e-6);
  EXPECT_EQ(rec->playingCount(), 1u);  // restarted, not doubled

  int music = HQSound::PreloadMusic("theme");
  EXPECT_EQ(HQSound::PlayMusic("theme", 0.9f, true), music);
  EXPECT_TRUE(HQSound::GetAudio("theme")->loop);
  EXPECT_FLOAT_EQ(Volume("theme"), 0.9f);

  HQSound::SetSingleAudioVolume("theme", 0.3f);
  EXPECT_FLOAT_EQ(Volume("theme"), 0.3f);
  HQSound::StopAudio("theme");
  EXPECT_FLOAT_EQ(Volume("theme"), -1);
  // Stopping ends the voice but keeps the record, so the name stays known.
  EXPECT_NE(HQSound::GetAudio("theme"), nullptr);

  HQSound::ResetSound();
  EXPECT_TRUE(HQSound::soundIDs.empty());
  EXPECT_EQ(HQSound::GetAudio("pop"), nullptr);
  // After a reset the name is loaded as a new sound, and its old id is not handed out again.
  EXPECT_NE(HQSound::PlaySound("pop"), first);
}

TEST_F(HQSoundTest, AnIdFromAnEarlierEngineLoadsTheSoundAfresh) {
  int old = HQSound::PlaySound("pop");
  // HQSound is deliberately not reset here, so its table still holds the id from the engine that
  // has gone.
  RestartEngine();
  audio = engine::AudioSystem::Install(engine(), engine::AudioSystem::Backend::Recording);
  rec = audio->recording();
  int now = HQSound::PlaySound("pop");
  // The ids must differ across engines; otherwise the stale entry could be taken for a sound of
  // the new one.
  EXPECT_NE(now, old);
  EXPECT_FLOAT_EQ(Volume("pop"), 1.0f);
}

TEST_F(HQSoundTest, MuteSwitchesSetTheManagersVolumes) {
  HQSound::PlaySound("pop", 0.5f, true);
  HQSound::PlayMusic("bgm", 0.8f);
  HQSound::setMusicMute(true);
  EXPECT_FLOAT_EQ(Volume("bgm"), 0);
  EXPECT_FLOAT_EQ(Volume("pop"), 0.5f);
  HQSound::setMusicMute(false);
  // The sound's own volume of 0.8 comes back, so muting works as a separate factor and does not
  // overwrite it.
  EXPECT_FLOAT_EQ(Volume("bgm"), 0.8f);
  HQSound::setSoundMute(true);
  EXPECT_FLOAT_EQ(Volume("pop"), 0);
  HQSound::setSoundMute(false);
  // The global switch silences music and sounds together, while the two switches above each reach
  // one kind.
  HQSound::setMute(true);
  EXPECT_FLOAT_EQ(engine::SoundManager::Get().globalVolume(), 0);
  EXPECT_FLOAT_EQ(Volume("pop"), 0);
  EXPECT_FLOAT_EQ(Volume("bgm"), 0);
  HQSound::setMute(false);
  EXPECT_FLOAT_EQ(Volume("pop"), 0.5f);
}

TEST_F(HQSoundTest, NativeHandlersReplyAndSwitchMusicAndOutput) {
  HQSound::PlayMusic("bgm");
  struct Case {
    const char* method;
    const char* reply;
    float musicVolume;
    bool muted;
  };
  // The rows run in order and build on each other: music goes to 0, returns to 1, and stays at 1
  // while the third row mutes the output as a whole.
  const Case cases[] = {
      {"IOSClientShutUpBGM", "ShutUp BGM", 0, false},
      {"IOSClientPlayBGM", "Play BGM", 1, false},
      {"IOSClientPauseSound", "Sound Pause", 1, true},
      {"IOSClientResumeSound", "Sound Resume", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    auto reply = HQSound::HandleNativeCall(c.method, "anything");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, c.reply);
    EXPECT_FLOAT_EQ(engine::SoundManager::Get().musicVolume(), c.musicVolume);
    EXPECT_EQ(audio->muted(), c.muted);
  }
  // An unknown method gives an empty result rather than an empty reply, so the two can be told
  // apart.
  EXPECT_FALSE(HQSound::HandleNativeCall("Nope", ""));
}

TEST_F(HQSoundTest, TheAppsPauseMutesEverythingUntilItResumes) {
  HQSound::Install(engine());
  size_t hooks = engine().pauseHooks.size();
  HQSound::Install(engine());
  // Installing twice on one engine must not add a second pause hook.
  EXPECT_EQ(engine().pauseHooks.size(), hooks);

  HQSound::PlayMusic("bgm", 0.8f);
  auto* slime = engine().world().CreateObject("Slime")->AddComponent<engine::AudioSource>();
  // 8000 samples at 8000 per second make one second of silence. Looping keeps the source playing
  // for the checks below.
  slime->SetClip(engine::AudioClip::Create("slide", 8000, 1, std::vector<float>(8000, 0.0f)));
  slime->SetLoop(true);
  slime->Play();

  engine().SetPaused(true);
  EXPECT_TRUE(audio->muted());
  EXPECT_FLOAT_EQ(Volume("bgm"), 0);
  // This source was started without HQSound, so the pause has to act on the whole output and not
  // just on named sounds.
  EXPECT_FLOAT_EQ(rec->voice(slime->voice())->volume, 0);
  // Pausing mutes the source without stopping it, so it needs no restart on resume.
  EXPECT_TRUE(slime->isPlaying());
  engine().SetPaused(false);
  EXPECT_FALSE(audio->muted());
  EXPECT_FLOAT_EQ(Volume("bgm"), 0.8f);
  EXPECT_FLOAT_EQ(rec->voice(slime->voice())->volume, 1);

  // The user's mute switch survives a pause.
  HQSound::setMute(true);
  engine().SetPaused(true);
  engine().SetPaused(false);
  // The user's switch sets the global volume, while a pause mutes the output separately, so
  // resuming lifts one and leaves the other.
  EXPECT_FLOAT_EQ(Volume("bgm"), 0);
}

TEST(HQSoundWithoutEngine, PlaysNothingAndStillAnswersTheHost) {
  // This test uses no fixture and needs earlier ones to have shut their engine down; it stops here
  // if one is still alive.
  ASSERT_EQ(engine::Engine::TryGet(), nullptr);
  EXPECT_EQ(HQSound::PlayMusic("bgm"), -1);
  EXPECT_EQ(HQSound::GetAudio("bgm"), nullptr);
  HQSound::setMute(true);
  EXPECT_EQ(HQSound::HandleNativeCall("IOSClientShutUpBGM", ""), std::optional<std::string>("ShutUp BGM"));
  // Plants an id that no sound manager knows, to show that the table is cleared even without an
  // engine.
  HQSound::soundIDs["stale"] = 1;
  HQSound::ResetSound();
  EXPECT_TRUE(HQSound::soundIDs.empty());
}

}  // namespace
