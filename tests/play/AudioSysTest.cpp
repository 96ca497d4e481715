// The play screens' sound player: touch response, clip naming and lookup, stereo
// pan and bubble pops, heard through the recording audio backend.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeindex>
#include <vector>

#include "app/AudioDump.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/util/Random.h"
#include "play/AudioSys.h"
#include "play/GameStart.h"
#include "play/PlayHooks.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"
#include "tests/play/SilentWav.h"

namespace fs = std::filesystem;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Drives the sound player one simulated frame at a time and compares the play and stop events
// collected by a recording backend with expected lists. The fixture writes silent clips into a
// temporary asset folder, installs the backend, adds the player and runs one frame before a test
// begins. Tests feed finger positions through small helpers and read the events through a cursor,
// so what is heard covers just the time since the last reading. The sound hooks and the random
// seed source are shared state outside the fixture and are reset after each test.
constexpr float kFrame = 1.0f / 60.0f;

// The two names do different work: the meta id selects the per-game rules, such as the random
// suffix for "bubble", while the sound name is the stem of the clip names, so "cloud" leads to
// "cloud_1".
SlimeData Record(const std::string& metaId, const std::string& sound) {
  SlimeData r;
  r.metaId = metaId;
  r.sound = sound;
  return r;
}

// Hands out clips from a table and remembers package requests.
class FakeClipLoader : public ISlimeClipLoader {
 public:
  // Keyed by full clip name without a folder, such as "cloud_1". It starts empty, so lookups miss
  // until a test adds an entry.
  std::map<std::string, std::shared_ptr<engine::AudioClip>> cached;
  std::vector<std::string> asked;
  struct Request {
    // Lets a test set the clip on the requesting source later, playing the part of the package.
    engine::Ref<engine::AudioSource> source;
    std::string fullName, baseName;
  };
  std::vector<Request> requests;
  std::shared_ptr<engine::AudioClip> GetAC(const std::string& fullName) override {
    // Noted before the lookup, so hits and misses are both counted.
    asked.push_back(fullName);
    auto it = cached.find(fullName);
    // Null means "not cached" and sends the player on to the built-in clips and then to SetAudio.
    return it == cached.end() ? nullptr : it->second;
  }
  // Only records the request and leaves the source untouched, so the old clip stays until the test
  // delivers a new one.
  void SetAudio(engine::AudioSource* source, const std::string& fullName, const std::string& baseName,
                std::function<void()> done) override {
    requests.push_back({source, fullName, baseName});
    // An empty std::function converts to false: the player is expected to pass no completion
    // callback.
    EXPECT_FALSE(done);
  }
};

class AudioSysTest : public testing_support::EngineTest {
 protected:
  // The clips are written while the options are being built, so the folder is filled before its
  // path is handed over. The fixture owns the folder, which therefore lasts through the test.
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    assets_ = std::make_unique<testing_support::TempDir>("slimetoy-assets");
    // Short press and release clips end within a frame; the slide clip is long.
    WriteClip("Audio/cloud/cloud_1", 0.01);
    WriteClip("Audio/cloud/cloud_2", 0.5);
    WriteClip("Audio/cloud/cloud_3", 0.01);
    // bubble_1 without a suffix is the pop heard while another slime is played; the suffixed ones
    // belong to the bubble game. Searching backwards from position 0 can match only at the start,
    // so the names beginning with "bubble_2" get 0.5 s and the rest 0.01 s.
    for (const char* n :
         {"bubble_1", "bubble_1_1", "bubble_1_2", "bubble_2_1", "bubble_2_2", "bubble_3_1", "bubble_3_2"})
      WriteClip(std::string("Audio/bubble/") + n, std::string(n).rfind("bubble_2", 0) == 0 ? 0.5 : 0.01);
    WriteClip("Audio/glass/glass_1", 0.01);
    WriteClip("Audio/glass/glass_2", 0.5);
    WriteClip("Audio/glass/glass_3", 0.01);
    std::ofstream(assets_->path() / "Android_resource_v2.json") << R"({"slime": []})";
    o.assetsRoot = assets_->path();
    return o;
  }
  void WriteClip(const std::string& path, double seconds) {
    fs::path p = assets_->path() / (path + ".wav");
    // An output stream does not create folders, so this has to come before the file is opened.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << playtest::SilentWav(seconds);
  }

  // The backend is installed before the player exists, and the names are set before the first
  // frame. That frame gives the player its audio source, which the last check requires; if it
  // fails, the test body is not run.
  void SetUp() override {
    EngineTest::SetUp();
    PlayHooks::Instance().Reset();
    audio = engine::AudioSystem::Install(engine(), engine::AudioSystem::Backend::Recording);
    rec = audio->recording();
    player = engine().world().CreateObject("Player")->AddComponent<AudioSys>();
    player->SetAudioFirstName(Record("cloud", "cloud"));
    engine().Frame(kFrame);
    ASSERT_TRUE(player->aus);
  }
  // Some tests give the hooks or the seed source references to their own local variables, which
  // are gone by now, so both must be cleared before another test runs.
  void TearDown() override {
    PlayHooks::Instance().Reset();
    engine::Random::SetSeedSourceForTesting(nullptr);
    EngineTest::TearDown();
  }

  // One frame with the first finger at `pos` (pixels from the bottom-left).
  void Touch(TouchPhase phase, Vector2 pos, Vector2 delta = Vector2(0), float pressure = 1.0f) {
    engine::Touch t;
    t.fingerId = 0;
    t.phase = phase;
    t.position = pos;
    // The movement is passed in and not derived from the last position, so a test can put the
    // finger anywhere and still report the slide speed it wants.
    t.deltaPosition = delta;
    t.pressure = pressure;
    engine().input().SetTouches({t});
    engine().Frame(kFrame);
  }
  void Idle(int frames) {
    engine().input().SetTouches({});
    for (int i = 0; i < frames; ++i) engine().Frame(kFrame);
  }
  // A finger moving right at `pixelsPerSecond` for `frames` frames from `pos`.
  Vector2 Drag(Vector2 pos, float pixelsPerSecond, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Speed becomes distance per frame: 310 pixels per second is about 5.17 pixels in 1/60 s.
      Vector2 d(pixelsPerSecond * kFrame, 0);
      pos += d;
      Touch(TouchPhase::Moved, pos, d);
    }
    // The last position is returned so that the next call can carry on without a jump.
    return pos;
  }
  void Rest(Vector2 pos, int frames) {
    for (int i = 0; i < frames; ++i) Touch(TouchPhase::Stationary, pos);
  }
  // "play cloud_1", "stop cloud_2 loop", ... since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    for (size_t i = seen_; i < rec->events().size(); ++i) {
      const engine::AudioEvent& e = rec->events()[i];
      // A looping clip is marked in the text, so a slide sound started without its loop would fail
      // the comparison.
      out.push_back(e.what + " " + e.clip + (e.loop ? " loop" : ""));
    }
    // Moving the cursor to the end makes the next call return only later events. Calling this just
    // to drop events is therefore useful too.
    seen_ = rec->events().size();
    return out;
  }
  engine::AudioSource* source() { return player->aus.get(); }

  engine::AudioSystem* audio = nullptr;
  engine::RecordingBackend* rec = nullptr;
  // A plain pointer to an object of the world; it dangles once that object is destroyed.
  AudioSys* player = nullptr;

 private:
  std::unique_ptr<testing_support::TempDir> assets_;
  size_t seen_ = 0;
};

using Sounds = std::vector<std::string>;

TEST_F(AudioSysTest, StartPreparesTheSourceAndKeepsTheOutputGoing) {
  // Half of the 750 pixel screen width.
  EXPECT_FLOAT_EQ(player->centerWidth, 375);
  EXPECT_EQ(player->aus.get(), player->gameObject()->GetComponent<engine::AudioSource>());
  // The output configuration is re-applied unchanged: nothing is reopened.
  EXPECT_EQ(rec->reopenCount(), 0);
  EXPECT_FALSE(player->isMove);
  EXPECT_FLOAT_EQ(player->slideTime, 0);
  EXPECT_FLOAT_EQ(player->standTime, 0);

  // An odd width rounds down; a source already on the object is the one used.
  engine().SetScreenSize(751, 1334);
  engine::GameObject* o = engine().world().CreateObject("Other");
  auto* existing = o->AddComponent<engine::AudioSource>();
  auto* other = o->AddComponent<AudioSys>();
  engine().Frame(kFrame);
  // 751 / 2 is 375.5, cut to 375.
  EXPECT_FLOAT_EQ(other->centerWidth, 375);
  EXPECT_EQ(other->aus.get(), existing);
  EXPECT_EQ(o->GetComponents<engine::AudioSource>().size(), 1u);
}

TEST_F(AudioSysTest, ReleaseSoundOnlyAfterATouchLongerThanTheReleaseTime) {
  struct Case {
    // The finger lifts restFrames + 1 frames after the press. 10 gives 11/60 = 0.183 s and 13
    // gives 14/60 = 0.233 s, one on each side of the 0.2 s limit.
    int restFrames;  // the touch lasts restFrames + 1 frames
    Sounds heard;
  };
  const Case cases[] = {
      {5, {"play cloud_1"}},                   // 0.1 s: a tap
      {10, {"play cloud_1"}},                  // 0.18 s
      {13, {"play cloud_1", "play cloud_3"}},  // 0.23 s
      {40, {"play cloud_1", "play cloud_3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restFrames);
    Touch(TouchPhase::Began, {200, 600});
    EXPECT_TRUE(player->isMove);
    Rest({200, 600}, c.restFrames);
    Touch(TouchPhase::Ended, {200, 600});
    EXPECT_FALSE(player->isMove);
    // Lets the 0.01 s clips run out. Playing over a sounding clip records a stop, which would show
    // up in the next case.
    Idle(2);
    EXPECT_EQ(Heard(), c.heard);
  }
}

TEST_F(AudioSysTest, FastSlideLoopsUntilTheFingerRestsAndStartsAgainWhenItMoves) {
  Touch(TouchPhase::Began, {100, 600});
  // 310 pixels per second is enough for the slide sound, while 290 in the next test is not, so the
  // limit lies between them.
  Vector2 p = Drag({100, 600}, 310, 10);
  EXPECT_EQ(Heard(), (Sounds{"play cloud_1", "play cloud_2 loop"}));  // once, not every frame
  EXPECT_TRUE(source()->isPlaying());

  Rest(p, 5);  // 0.083 s: not yet
  EXPECT_TRUE(source()->isPlaying());
  EXPECT_TRUE(Heard().empty());
  Rest(p, 2);  // 0.117 s
  EXPECT_FALSE(source()->isPlaying());
  EXPECT_EQ(Heard(), (Sounds{"stop cloud_2 loop"}));

  // The finger was not lifted, so movement alone has to start the loop again and clear the resting
  // time.
  p = Drag(p, 500, 3);
  EXPECT_EQ(Heard(), (Sounds{"play cloud_2 loop"}));
  EXPECT_FLOAT_EQ(player->standTime, 0);
  Touch(TouchPhase::Ended, p);
  // One source plays everything, so the loop stops before the release clip. The touch lasted 10 +
  // 7 + 3 + 1 = 21 frames, 0.35 s, long enough for a release sound.
  EXPECT_EQ(Heard(), (Sounds{"stop cloud_2 loop", "play cloud_3"}));
}

TEST_F(AudioSysTest, SlowDragMakesNoSlideSound) {
  Touch(TouchPhase::Began, {100, 600});
  // The finger covers almost 97 pixels in 20 frames, yet stays silent: speed decides, not
  // distance.
  Vector2 p = Drag({100, 600}, 290, 20);
  Drag(p, 0, 3);  // a Moved frame without movement is no slide either
  EXPECT_EQ(Heard(), (Sounds{"play cloud_1"}));
}

TEST_F(AudioSysTest, PanFollowsTheFingerFromLeftToRight) {
  Touch(TouchPhase::Began, {375, 600});
  // Starts the loop first, because the pan is followed while a sound is playing.
  Drag({375, 600}, 600, 2);
  ASSERT_TRUE(source()->isPlaying());
  struct Case {
    float x;
    float pan;
  };
  // The pan is (x - 375) / 375 held within -1 and 1: 93.75 gives -281.25 / 375 = -0.75, and 900
  // would give 1.4 but ends at 1.
  const Case cases[] = {{0, -1}, {93.75f, -0.75f}, {375, 0}, {562.5f, 0.5f}, {750, 1}, {900, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // 20 pixels in one frame is 1200 pixels per second, which keeps the slide going. The movement
    // is vertical, so the pan can only come from the position.
    Touch(TouchPhase::Moved, {c.x, 600}, {0, 20});
    EXPECT_FLOAT_EQ(source()->panStereo(), c.pan);
    // Checks that the value also reached the backend's voice and did not just stay on the source.
    const auto* v = rec->voice(source()->voice());
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->pan, c.pan);
  }
  // Resting also pans, until the sound stops.
  Touch(TouchPhase::Stationary, {187.5f, 600});
  EXPECT_FLOAT_EQ(source()->panStereo(), -0.5f);
  // The release sound starts where the finger was.
  Drag({187.5f, 600}, 0, 3);  // the touch now lasts more than 0.2 s
  // The lift comes 2 + 6 + 1 + 3 + 1 = 13 frames after the press, about 0.217 s. Without the three
  // still frames it would be 10 frames, 0.167 s, too short for a release sound.
  Touch(TouchPhase::Ended, {187.5f, 600});
  EXPECT_EQ(rec->events().back().clip, "cloud_3");
  EXPECT_FLOAT_EQ(rec->events().back().pan, -0.5f);
}

TEST_F(AudioSysTest, BubbleGameNeedsPressureRestingDoesNotStopAndNoRelease) {
  engine::Random::SetSeedSourceForTesting([] { return 1u; });
  // With a constant seed each fresh draw gives the same number, so this draw foretells the suffix
  // the player will pick.
  int suffix = engine::Random::Range(1, 3);
  std::string s = "_" + std::to_string(suffix);
  player->SetAudioFirstName(Record("bubble", "bubble"));

  Touch(TouchPhase::Began, {300, 600}, {0, 0}, 2.0f);  // light: silent
  EXPECT_TRUE(Heard().empty());
  Touch(TouchPhase::Ended, {300, 600});
  Touch(TouchPhase::Began, {300, 600}, {0, 0}, 2.5f);
  EXPECT_EQ(Heard(), (Sounds{"play bubble_1" + s}));
  // These frames have the default pressure of 1, so the slide sound, unlike the press, does not
  // depend on pressure.
  Vector2 p = Drag({300, 600}, 400, 3);
  EXPECT_EQ(Heard(), (Sounds{"play bubble_2" + s + " loop"}));
  // Half a second of rest, well past the point where the cloud loop stops.
  Rest(p, 30);
  EXPECT_TRUE(source()->isPlaying());
  Touch(TouchPhase::Ended, p);
  // The touch was long enough for a release sound and both bubble_3 clips exist, so the silence
  // comes from the game's rule.
  EXPECT_EQ(Heard(), (Sounds{"stop bubble_2" + s + " loop"}));
}

TEST_F(AudioSysTest, GlassGamePressesButNeverReleases) {
  player->SetAudioFirstName(Record("glass", "glass"));
  Touch(TouchPhase::Began, {300, 600});
  // The touch lasts 31 frames, over 0.5 s, and glass_3 exists, so only the rule for this game can
  // keep the release silent.
  Rest({300, 600}, 30);
  Touch(TouchPhase::Ended, {300, 600});
  EXPECT_EQ(Heard(), (Sounds{"play glass_1"}));
}

TEST_F(AudioSysTest, BubbleSuffixComesFromAFreshSeedEachTime) {
  // Seeds that give each suffix, found through the same fresh-generator draw.
  uint32_t seed = 0;
  engine::Random::SetSeedSourceForTesting([&seed] { return seed; });
  // Indexed by suffix, 1 or 2; slot 0 is unused. Zero marks "not found yet", which is why the
  // search starts at seed 1.
  uint32_t seedFor[3] = {0, 0, 0};
  for (uint32_t s = 1; s < 1000 && (!seedFor[1] || !seedFor[2]); ++s) {
    seed = s;
    int r = engine::Random::Range(1, 3);
    ASSERT_TRUE(r == 1 || r == 2);
    if (!seedFor[r]) seedFor[r] = s;
  }
  ASSERT_TRUE(seedFor[1] && seedFor[2]);

  int draws = 0;
  // Replaces the source used for the search with one that also counts, so the draws made by the
  // search are left out.
  engine::Random::SetSeedSourceForTesting([&] {
    ++draws;
    return seed;
  });
  player->metaId = "bubble";
  for (int n : {1, 2}) {
    seed = seedFor[n];
    EXPECT_EQ(player->ClipName("bubble", 2), "bubble_2_" + std::to_string(n));
  }
  // One draw for each name built.
  EXPECT_EQ(draws, 2);
  seed = seedFor[2];
  player->palyAus();
  seed = seedFor[1];
  player->palyAus();
  // No frame runs between the two calls, so the first pop is still sounding and is stopped by the
  // second.
  EXPECT_EQ(Heard(), (Sounds{"play bubble_1_2", "stop bubble_1_2", "play bubble_1_1"}));

  player->metaId = "cloud";
  draws = 0;
  EXPECT_EQ(player->ClipName("cloud", 3), "cloud_3");
  // Other slimes have fixed clip names and must not use up a draw.
  EXPECT_EQ(draws, 0);
}

TEST_F(AudioSysTest, PopsPlayOnceEvenAfterASlideLoopAndFollowTheSharedInstance) {
  Touch(TouchPhase::Began, {100, 600});
  Drag({100, 600}, 400, 2);
  ASSERT_TRUE(source()->loop());
  // Drops the press and slide events so that the next reading holds only the pop.
  Heard();
  ASSERT_EQ(AudioSys::Instance(), player);
  AudioSys::Instance()->palyAus();
  // The player's meta id is still "cloud", so the pop has no random suffix.
  EXPECT_EQ(Heard(), (Sounds{"stop cloud_2 loop", "play bubble_1"}));
  EXPECT_EQ(player->soundName, "bubble");
  // The source keeps its loop flag between clips; left set by the slide, it would repeat the pop
  // endlessly.
  EXPECT_FALSE(source()->loop());

  // A second player is not the shared one until the first has gone.
  engine::GameObject* o = engine().world().CreateObject("Second");
  AudioSys* second = o->AddComponent<AudioSys>();
  EXPECT_EQ(AudioSys::Instance(), player);
  engine().world().DestroyImmediate(player->gameObject());
  // The waiting second player does not take over. The role stays empty until another player is
  // added, and the third gets it without a frame being run.
  EXPECT_EQ(AudioSys::Instance(), nullptr);
  engine().world().CreateObject("Third")->AddComponent<AudioSys>();
  EXPECT_NE(AudioSys::Instance(), nullptr);
  EXPECT_NE(AudioSys::Instance(), second);
}

TEST_F(AudioSysTest, ClipsComeFromTheCacheThenBuiltInsThenThePackage) {
  FakeClipLoader loader;
  PlayHooks::Instance().SetClipLoader(&loader);
  // The clip's own name differs from its key, so the heard event shows whether the cached clip or
  // the built-in cloud_1 was played. 80 samples at 8000 Hz last 0.01 s.
  auto cached = engine::AudioClip::Create("cached_cloud_1", 8000, 1, std::vector<float>(80, 0.0f));
  loader.cached["cloud_1"] = cached;

  Touch(TouchPhase::Began, {100, 600});
  Touch(TouchPhase::Ended, {100, 600});
  EXPECT_EQ(Heard(), (Sounds{"play cached_cloud_1"}));
  // A cache hit must not touch the built-in resources at all.
  EXPECT_EQ(engine().resources().loadCount(typeid(engine::AudioClip), "Audio/cloud/cloud_1"), 0);

  loader.cached.clear();
  Touch(TouchPhase::Began, {100, 600});
  Touch(TouchPhase::Ended, {100, 600});
  EXPECT_EQ(Heard(), (Sounds{"play cloud_1"}));
  // One lookup for each press; these taps last a single frame, so no release clip is looked up.
  EXPECT_EQ(loader.asked, (std::vector<std::string>{"cloud_1", "cloud_1"}));
  EXPECT_TRUE(loader.requests.empty());

  // Neither cached nor built in: the package loads it later; until then the source
  // plays the clip it had.
  player->SetAudioFirstName(Record("remote", "remote"));
  Touch(TouchPhase::Began, {100, 600});
  Touch(TouchPhase::Ended, {100, 600});
  EXPECT_EQ(Heard(), (Sounds{"play cloud_1"}));
  ASSERT_EQ(loader.requests.size(), 1u);
  EXPECT_EQ(loader.requests[0].source.get(), source());
  EXPECT_EQ(loader.requests[0].fullName, "remote_1");
  EXPECT_EQ(loader.requests[0].baseName, "remote");
  // Acts as the package: the clip goes onto the waiting source and into the cache, where the next
  // press finds it.
  loader.requests[0].source->SetClip(engine::AudioClip::Create("remote_1", 8000, 1, std::vector<float>(80, 0.0f)));
  loader.cached["remote_1"] = source()->clip();
  Touch(TouchPhase::Began, {100, 600});
  EXPECT_EQ(Heard(), (Sounds{"play remote_1"}));
}

TEST_F(AudioSysTest, WithoutALoaderTheStandInRecordsTheRequests) {
  player->SetAudioFirstName(Record("remote", "remote"));
  Touch(TouchPhase::Began, {100, 600});
  const auto& calls = PlayHooks::Instance().recorded();
  // The cache is asked first and the package second; with no loader set, both calls end up in the
  // hooks' record.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "GetAC");
  EXPECT_EQ(calls[0].arg, "remote_1");
  EXPECT_EQ(calls[1].what, "SetAudio");
  EXPECT_EQ(calls[1].arg, "remote_1");
  EXPECT_EQ(calls[1].parameters.at("base"), "remote");
  EXPECT_TRUE(Heard().empty());  // no clip yet, nothing sounds
}

TEST_F(AudioSysTest, WithoutASoundNameThePlayScreensSlimeIsUsed) {
  GameStart* game = engine().world().CreateObject("GameStart")->AddComponent<GameStart>();
  // The two names differ on purpose, so "cloud" below can only come from the sound field.
  game->dataArray = {Record("cloud_slime", "cloud")};
  player->soundName.clear();
  Touch(TouchPhase::Began, {100, 600});
  EXPECT_EQ(player->soundName, "cloud");
  EXPECT_EQ(Heard(), (Sounds{"play cloud_1"}));
}

TEST_F(AudioSysTest, NothingHappensWithoutATouchAndOnlyTheFirstFingerCounts) {
  Idle(30);
  engine::Touch first, second;
  first.fingerId = 0;
  first.phase = TouchPhase::Stationary;
  first.position = {100, 600};
  second.fingerId = 1;
  second.phase = TouchPhase::Began;
  second.position = {500, 600};
  engine().input().SetTouches({first, second});
  engine().Frame(kFrame);
  EXPECT_TRUE(Heard().empty());
  // The second finger's press is ignored because the first one in the list is only resting.
  EXPECT_FALSE(player->isMove);
  // A touch that ends without having begun here (long after start) gives no release.
  Touch(TouchPhase::Ended, {100, 600});
  EXPECT_TRUE(Heard().empty());
}

TEST_F(AudioSysTest, TheAutomationDumpListsPlaysAndStopsInOrder) {
  Touch(TouchPhase::Began, {750, 600});
  Vector2 p = Drag({750, 600}, 400, 15);
  // The lift comes 16 frames after the press, 0.267 s, so a release clip follows as the fourth
  // event.
  Touch(TouchPhase::Ended, p);
  nlohmann::ordered_json section = AudioDump::Section();
  EXPECT_EQ(section["backend"], "recording");
  const auto& events = section["events"];
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]["what"], "play");
  EXPECT_EQ(events[0]["clip"], "cloud_1");
  EXPECT_EQ(events[1]["clip"], "cloud_2");
  EXPECT_EQ(events[1]["loop"], true);
  EXPECT_EQ(events[2]["what"], "stop");
  // The finger ended at 750 + 100 = 850, beyond the right edge, and the pan is held at 1.
  EXPECT_FLOAT_EQ(events[2]["pan"].get<float>(), 1.0f);
  EXPECT_EQ(events[3]["clip"], "cloud_3");
  EXPECT_LT(events[0]["time"].get<double>(), events[3]["time"].get<double>());
}

}  // namespace
