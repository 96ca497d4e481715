// The audio service with the recording backend: voices, sources, timing by clip
// length, mute, and the backend choice at install.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/audio/VoiceTimeline.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/util/Log.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::RecordingBackend;

namespace {

// A silent clip of `seconds` at 1000 Hz, mono.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
  // Adding 0.5 rounds to the nearest sample. A product that lands just below a whole number would
  // otherwise be cut one sample short, and the clip would end before the frame boundary that the
  // timing checks count on.
  return AudioClip::Create(name, 1000, 1, std::vector<float>(size_t(seconds * 1000 + 0.5), 0.0f));
}

// Each test gets a fresh engine with the recording backend and one source in its world. The three
// pointers are borrowed from the engine side, so they are good only while that engine, system and
// object live.
class AudioSystemTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because Install and CreateObject both need engine() to exist.
    EngineTest::SetUp();
    audio = AudioSystem::Install(engine(), AudioSystem::Backend::Recording);
    rec = audio->recording();
    ASSERT_NE(rec, nullptr);
    source = engine().world().CreateObject("Speaker")->AddComponent<AudioSource>();
  }
  // Whole frames of 1/100 s, so clip lengths fall on frame ends.
  void Frames(int n) {
    // The step is passed in, so game time moves only here and the tests never wait in real time.
    for (int i = 0; i < n; ++i) engine().Frame(0.01);
  }
  AudioSystem* audio = nullptr;
  RecordingBackend* rec = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSystemTest, RecordsPlaysAndStopsWithGameTime) {
  Frames(10);
  source->SetClip(Clip("hit", 1));
  source->SetPanStereo(-0.25f);
  source->SetVolume(0.5f);
  source->SetLoop(true);
  source->Play();
  Frames(5);
  // Changing the pan of a sounding voice adds no event of its own. The new value shows up in the
  // stop event, which is why two events are expected and the second carries 0.75.
  source->SetPanStereo(0.75f);
  source->Stop();

  const auto& e = rec->events();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].what, "play");
  EXPECT_NEAR(e[0].time, 0.10, 1e-9);
  EXPECT_EQ(e[0].clip, "hit");
  EXPECT_TRUE(e[0].loop);
  EXPECT_FLOAT_EQ(e[0].pan, -0.25f);
  EXPECT_FLOAT_EQ(e[0].volume, 0.5f);
  EXPECT_EQ(e[1].what, "stop");
  EXPECT_NEAR(e[1].time, 0.15, 1e-9);
  EXPECT_FLOAT_EQ(e[1].pan, 0.75f);
  EXPECT_FALSE(source->isPlaying());
  // The service's own history says the same.
  ASSERT_EQ(audio->history().size(), 2u);
  EXPECT_EQ(audio->history()[1].what, "stop");
}

TEST_F(AudioSystemTest, OneShotEndsWhenItsLengthHasPassedAndLoopsDoNot) {
  source->SetClip(Clip("short", 0.05));
  source->Play();
  auto* looper = engine().world().CreateObject("Loop")->AddComponent<AudioSource>();
  looper->SetClip(Clip("loop", 0.05));
  looper->SetLoop(true);
  looper->Play();
  // Four frames reach 0.04 s of the 0.05 s clip, and the fifth reaches its end exactly.
  Frames(4);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.04f, 1e-4f);
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  Frames(22);
  EXPECT_TRUE(looper->isPlaying());
  EXPECT_NEAR(looper->time(), 0.02f, 1e-4f);  // 0.27 s in: 0.02 s into its sixth pass
  // A natural end is not a stop.
  EXPECT_EQ(rec->events().size(), 2u);
}

TEST_F(AudioSystemTest, LoopTurnedOffEndsAtTheEndOfThePass) {
  source->SetClip(Clip("loop", 0.1));
  source->SetLoop(true);
  source->Play();
  Frames(13);  // 0.03 s into the second pass
  // By now 0.13 s have been played, more than the 0.1 s clip length. The voice must still run on,
  // because the end is set by the current pass and not by the total time played.
  source->SetLoop(false);
  Frames(6);
  EXPECT_TRUE(source->isPlaying());
  Frames(1);  // 0.2 s: the pass is over
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSystemTest, StartTimeSetsWhereTheClipBeginsAndPausesHoldThePlace) {
  source->SetClip(Clip("long", 0.5));
  // Starting at 0.3 s of a 0.5 s clip leaves 0.2 s, or 20 frames. Ten run before the pause and ten
  // after it, and the 50 paused frames in between count for nothing.
  source->SetTime(0.3f);
  source->Play();
  EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
  Frames(10);
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
  audio->SetPaused(source->voice(), true);
  EXPECT_TRUE(audio->IsPaused(source->voice()));
  Frames(50);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
  audio->SetPaused(source->voice(), false);
  Frames(9);
  EXPECT_TRUE(source->isPlaying());
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
}

// The timeline has no clock of its own: every call is given the current time, so the cases need no
// engine.
TEST(VoiceTimeline, PositionEndAndLoopFromAnOffset) {
  engine::VoiceTimeline t;
  t.length = 0.5;
  t.offset = 0.3;
  t.startedAt = 1;
  t.SetPaused(true, 1.1);
  t.SetPaused(false, 1.6);
  // The pause from 1.1 to 1.6 takes out 0.5 s. At 1.65 the voice has played 0.65 - 0.5 = 0.15 s,
  // which with the 0.3 offset gives 0.45. The remaining 0.2 s of clip and the pause put the end at
  // 1 + 0.2 + 0.5 = 1.7.
  EXPECT_NEAR(t.Position(1.65), 0.45, 1e-9);
  EXPECT_FALSE(t.Ended(1.69));
  EXPECT_TRUE(t.Ended(1.7));
  // Past the end the position stays at the clip length.
  EXPECT_DOUBLE_EQ(t.Position(5), 0.5);

  // A loop from an offset comes back to the clip's start; turned off, it ends with the pass.
  engine::VoiceTimeline l;
  l.length = 1;
  l.offset = 0.75;
  l.loop = true;
  // 0.75 + 0.5 = 1.25 wraps to 0.25 in a clip of length 1. That leaves 0.75 of the pass, so with
  // looping off the voice ends at 0.5 + 0.75 = 1.25.
  EXPECT_NEAR(l.Position(0.5), 0.25, 1e-9);
  EXPECT_NEAR(l.SecondsToPassEnd(0.5), 0.75, 1e-9);
  EXPECT_FALSE(l.Ended(100));
  l.SetLoop(false, 0.5);
  EXPECT_FALSE(l.Ended(1.24));
  EXPECT_TRUE(l.Ended(1.25));
  // Looping is turned on again at 1.0, before the pass ends at 1.25, and this cancels the end.
  l.SetLoop(true, 1.0);
  EXPECT_FALSE(l.Ended(100));
}

TEST_F(AudioSystemTest, MuteAndMasterVolumeReachSoundingVoicesAndNewOnes) {
  source->SetClip(Clip("clip", 10));
  source->SetVolume(0.8f);
  source->Play();
  // Returns the volume the backend holds for the source's one voice. The voice is looked up on
  // every call because Play may have replaced it, and -1 for a missing voice can match no expected
  // volume.
  auto only = [&] {
    EXPECT_EQ(rec->playingCount(), 1u);
    const auto* v = rec->voice(source->voice());
    return v ? v->volume : -1.0f;
  };
  // The backend gets the product, 0.8 * 0.5 = 0.4, while the source keeps its own 0.8 throughout.
  audio->SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(only(), 0.4f);
  audio->SetMuted(true);
  EXPECT_FLOAT_EQ(only(), 0.0f);
  EXPECT_TRUE(source->isPlaying());  // muted, not stopped
  source->Play();                    // a restart while muted starts silent
  EXPECT_FLOAT_EQ(only(), 0.0f);
  audio->SetMuted(false);
  EXPECT_FLOAT_EQ(only(), 0.4f);
  EXPECT_FLOAT_EQ(source->volume(), 0.8f);
}

TEST_F(AudioSystemTest, OnlyAChangedConfigurationInterruptsTheOutput) {
  source->SetClip(Clip("clip", 10));
  source->SetLoop(true);
  source->Play();
  // Re-applied unchanged (every view change does): the output goes on.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(audio->ReapplyConfiguration());
  EXPECT_TRUE(audio->ApplyConfiguration(audio->configuration()));
  EXPECT_EQ(rec->reopenCount(), 0);
  EXPECT_EQ(audio->outputRestarts(), 0);
  EXPECT_TRUE(source->isPlaying());

  engine::AudioOutputConfig changed = audio->configuration();
  // Any value that differs from the current one will do. The reopened output drops even a looping
  // voice, and the source has to be played again.
  changed.chunkSize *= 2;
  EXPECT_TRUE(audio->ApplyConfiguration(changed));
  EXPECT_EQ(rec->reopenCount(), 1);
  EXPECT_EQ(audio->outputRestarts(), 1);
  EXPECT_EQ(audio->configuration(), changed);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // Reapplying now compares against the changed configuration, so the output is not reopened a
  // second time.
  EXPECT_TRUE(audio->ReapplyConfiguration());
  EXPECT_EQ(rec->reopenCount(), 1);
}

TEST_F(AudioSystemTest, SourceRulesPlayNothingWithoutClipOrWhenInactiveAndStopOnTheWayOut) {
  source->Play();  // no clip
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(rec->events().empty());

  source->SetClip(Clip("a", 10));
  source->gameObject()->SetActive(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->gameObject()->SetActive(true);

  source->Play();
  source->SetClip(Clip("b", 10));  // another clip stops the first
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  source->Play();
  // The source goes with its object, so the pointer must not be used below this line.
  engine().world().DestroyImmediate(source->gameObject());
  EXPECT_EQ(rec->playingCount(), 0u);

  std::vector<std::string> log;
  // The full sequence also shows that the refused calls to Play left no event and that each way of
  // ending a voice recorded one stop.
  for (const auto& e : rec->events()) log.push_back(e.what + " " + e.clip);
  EXPECT_EQ(log, (std::vector<std::string>{"play a", "stop a", "play b", "stop b", "play b", "stop b"}));
}

TEST_F(AudioSystemTest, ValuesAreClamped) {
  source->SetPanStereo(3);
  EXPECT_FLOAT_EQ(source->panStereo(), 1);
  source->SetPanStereo(-3);
  EXPECT_FLOAT_EQ(source->panStereo(), -1);
  source->SetVolume(2);
  EXPECT_FLOAT_EQ(source->volume(), 1);
  source->SetVolume(-1);
  EXPECT_FLOAT_EQ(source->volume(), 0);
  source->SetClip(Clip("c", 0.5));
  // The start time lies beyond the 0.5 s clip, so playback begins at 0.5 and is over after one
  // frame.
  source->SetTime(9);
  source->Play();
  EXPECT_FLOAT_EQ(source->time(), 0.5f);  // started at the end
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSystemTest, HistoryKeepsTheNewestEntries) {
  auto clip = Clip("c", 10);
  source->SetClip(clip);
  // Each pass adds a play and a stop. For an even limit that makes kMaxHistory + 2 entries, so the
  // two oldest are dropped.
  for (size_t i = 0; i < AudioSystem::kMaxHistory / 2 + 1; ++i) {
    source->Play();
    source->Stop();
  }
  EXPECT_EQ(audio->history().size(), AudioSystem::kMaxHistory);
  EXPECT_EQ(audio->droppedHistory(), 2u);
  EXPECT_EQ(audio->history().back().what, "stop");
}

TEST_F(AudioSystemTest, TemplatesSetSourceFields) {
  auto tmpl = std::make_shared<engine::Template>();
  tmpl->root = nlohmann::json::parse(R"({"name": "Speaker", "components": [
      {"type": "AudioSource", "loop": true, "panStereo": -0.5, "volume": 0.25, "clip": null}]})");
  engine::GameObject* o = engine::InstantiateNamed(tmpl, nullptr);
  ASSERT_NE(o, nullptr);
  auto* s = o->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->loop());
  EXPECT_FLOAT_EQ(s->panStereo(), -0.5f);
  EXPECT_FLOAT_EQ(s->volume(), 0.25f);
}

TEST(AudioSystemInstall, NoneIsSilentAndNoSystemMeansNothingPlays) {
  testing_support::TempDir data;
  engine::EngineOptions o;
  o.assetsRoot = data.path();
  o.persistentDataPath = data.path() / "data";
  // Built without the fixture, so no audio system is installed yet. The temporary directory is
  // declared earlier and therefore outlives the engine that uses it.
  engine::Engine e(o);
  auto* s = e.world().CreateObject("S")->AddComponent<AudioSource>();
  s->SetClip(Clip("c", 1));
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioSystem::Current(), nullptr);

  AudioSystem* none = AudioSystem::Install(e, AudioSystem::Backend::None);
  EXPECT_EQ(none->backend(), AudioSystem::Backend::None);
  EXPECT_EQ(none->recording(), nullptr);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(none->ReapplyConfiguration());
}

TEST(AudioSystemInstall, UnopenableDeviceFallsBackToRecordingAndReinstallReplaces) {
  testing_support::TempDir data;
  engine::EngineOptions o;
  o.assetsRoot = data.path();
  o.persistentDataPath = data.path() / "data";
  engine::Engine e(o);
  engine::LogCapture cap;
  engine::SdlMixerOptions sdl;
  sdl.driver = "nosuchdriver";
  // The value is copied into a string because the pointer from getenv may not survive the unsetenv
  // below.
  std::string savedDriver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
  unsetenv("SDL_AUDIODRIVER");
  AudioSystem* a = AudioSystem::Install(e, AudioSystem::Backend::Sdl, sdl);
  EXPECT_EQ(a->backend(), AudioSystem::Backend::Recording);
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Warning, "recorded"));
  if (!savedDriver.empty()) setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);

  auto* s = e.world().CreateObject("S")->AddComponent<AudioSource>();
  s->SetClip(Clip("c", 1));
  s->Play();
  ASSERT_TRUE(s->isPlaying());
  // The source is kept across the reinstall: its old voice is over, and the next Play goes to the
  // new system.
  AudioSystem* b = AudioSystem::Install(e, AudioSystem::Backend::Recording);
  EXPECT_EQ(AudioSystem::Current(), b);
  EXPECT_FALSE(s->isPlaying());  // the old voice ended with the old system
  // The frame still collects ended voices of the new system exactly once per frame.
  s->Play();
  // 1.1 s is longer than the 1 s clip, so the voice ends by itself.
  e.RunFor(1.1);
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
