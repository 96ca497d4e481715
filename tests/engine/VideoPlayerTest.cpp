/*
 * Plays clips through the video player and compares the events it fires, in order, with what each
 * case allows. A test normally installs the video system first, then creates a player with an
 * event log attached, and only then steps the engine, since playback begins in the first frame.
 * The real decoder works on its own thread, so those tests step until an event arrives. The null
 * decoder answers at fixed frames, which lets its tests count exact frame numbers. The decoder's
 * count of active workers is shared by all players and must be back at zero once a clip has ended,
 * failed or been destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Texture2D.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/video/FfmpegDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSystem.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::GameObject;
using engine::LogLevel;
using engine::VideoPlayer;

namespace {

// These four describe the committed intro clip and must change together with it. 90 frames in 3 s
// make 30 frames a second.
constexpr int kIntroWidth = 450;
constexpr int kIntroHeight = 800;
constexpr int kIntroFrames = 90;
constexpr double kIntroLength = 3.0;
// One engine frame at 60 fps, which is half a clip frame.
constexpr double kStep = 1.0 / 60;

// Every event of one player, in order, with the engine frame it fired in.
struct EventLog {
  // names and frames run in parallel: entry i of one belongs to entry i of the other.
  std::vector<std::string> names;
  std::vector<int> frames;
  std::string error;
  // Texture versions seen at the two events. The playback test uses their differences to count how
  // often the picture was updated.
  uint64_t versionAtPrepare = 0;
  uint64_t versionAtStart = 0;
  bool transparentAtPrepare = false;
  engine::Image firstFrame;

  // Registers callbacks that hold `this`, so the log must stay at its address for as long as the
  // player can fire. Call it before the first frame, or the early events are missed.
  void Attach(VideoPlayer* p) {
    p->prepareCompleted.push_back([this](VideoPlayer& v) {
      Note("prepared");
      versionAtPrepare = v.texture()->version;
      const auto& img = v.texture()->image;
      // Compares the pixels with zeros of the same length, so the vector comparison checks content
      // only. The size is covered by the width and height tests.
      transparentAtPrepare =
          img.width == v.width() && img.height == v.height() && img.rgba == std::vector<uint8_t>(img.rgba.size(), 0);
    });
    p->started.push_back([this](VideoPlayer& v) {
      Note("started");
      versionAtStart = v.texture()->version;
      // Takes a copy, because later frames overwrite the texture's image.
      firstFrame = v.texture()->image;
    });
    p->loopPointReached.push_back([this](VideoPlayer&) { Note("finished"); });
    p->errorReceived.push_back([this](VideoPlayer&, const std::string& message) {
      Note("error");
      error = message;
    });
  }
  void Note(const std::string& name) {
    names.push_back(name);
    frames.push_back(engine::Time::frameCount());
  }
  bool Has(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
};

// Counts different RGB values and ignores alpha. Three bytes are packed into one key: red 1, green
// 2, blue 3 becomes 0x030201. The `i + 3` bound copes with an empty image, which gives 0.
size_t DistinctColours(const engine::Image& image) {
  std::unordered_set<uint32_t> colours;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    colours.insert(uint32_t(image.rgba[i]) | uint32_t(image.rgba[i + 1]) << 8 | uint32_t(image.rgba[i + 2]) << 16);
  return colours.size();
}

// Uses EXPECT, not ASSERT, because ASSERT can only be used in functions returning void. After a
// failed read the error is recorded and the caller still gets whatever is in `bytes`.
std::string ReadIntro() {
  std::string bytes, error;
  EXPECT_TRUE(engine::ReadFile(std::filesystem::path(SLIMETOY_ASSETS_DIR) / "Video/intro.webm", bytes, &error))
      << error;
  return bytes;
}

class VideoPlayerTest : public testing_support::EngineTest {
 public:
  // The url and the callbacks can be set after AddComponent because playback does not begin before
  // the next engine frame.
  VideoPlayer* MakePlayer(const std::string& url, EventLog& log) {
    VideoPlayer* p = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    p->url = url;
    log.Attach(p);
    return p;
  }
  // Steps frames of `dt` until `done`, giving the decoder's worker a moment each frame.
  // The frame cap only guards against a hang.
  bool StepUntil(const std::function<bool()>& done, double dt = kStep, int maxFrames = 20000) {
    // The condition is checked before each frame, so no frame runs if it already holds, and once
    // more after the last one.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine().Frame(dt);
      // The engine clock jumps ahead by `dt` at once while the decoder thread needs real time, so
      // the loop has to give it some.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  std::filesystem::path WriteTemp(const std::string& name, const std::string& bytes) {
    std::filesystem::path p = temp_.path() / name;
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // written out and closed before the path is returned.
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return p;
  }

 private:
  testing_support::TempDir temp_{"slimetoy-video"};
};

// The real decoder over the committed intro, at 60 fps and at 10 fps frames, with and
// without skipping late frames.
struct PlaybackCase {
  // With this off, each clip frame has to reach the texture even when the engine falls behind.
  bool skipOnDrop;
  double step;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of PlaybackCase.
void PrintTo(const PlaybackCase& c, std::ostream* os) {
  *os << (c.skipOnDrop ? "skipping" : "every frame") << ", steps of " << c.step << " s";
}

class VideoPlayerPlaybackTest : public VideoPlayerTest, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(VideoPlayerPlaybackTest, IntroPlaysToItsLastFrameWithEventsInOrder) {
  // The second argument selects the null decoder; false plays the file for real.
  engine::VideoSystem::Install(engine(), false);
  engine::LogCapture cap;
  EventLog log;
  VideoPlayer* p = MakePlayer("Video/intro", log);
  p->skipOnDrop = GetParam().skipOnDrop;
  // Waiting for an error as well ends a failed run quickly, and the event list below then shows
  // the message.
  ASSERT_TRUE(StepUntil([&] { return log.Has("finished") || log.Has("error"); }, GetParam().step)) << "never ended";

  ASSERT_EQ(log.names, (std::vector<std::string>{"prepared", "started", "finished"})) << log.error;
  EXPECT_TRUE(log.transparentAtPrepare) << "the texture is sized and cleared when prepared";
  EXPECT_EQ(p->width(), kIntroWidth);
  EXPECT_EQ(p->height(), kIntroHeight);
  EXPECT_EQ(p->frameCount(), kIntroFrames);
  // Allows 2 ms here, while the null decoder has to report exactly 3 s.
  EXPECT_NEAR(p->length(), kIntroLength, 0.002);
  // The clock must stop on the clip's length and not run past it by the rest of the last step.
  EXPECT_DOUBLE_EQ(p->time(), p->length());
  EXPECT_EQ(p->frame(), kIntroFrames - 1) << "the last frame is in the texture";
  EXPECT_FALSE(p->isPlaying());

  const engine::Image& last = p->texture()->image;
  ASSERT_EQ(last.width, kIntroWidth);
  ASSERT_EQ(last.height, kIntroHeight);
  ASSERT_EQ(last.rgba.size(), size_t(kIntroWidth) * kIntroHeight * 4);
  // A cleared or flat picture would have a single colour, so these bounds show that real image
  // content arrived.
  EXPECT_GT(DistinctColours(log.firstFrame), 100u);
  EXPECT_GT(DistinctColours(last), 1000u);
  EXPECT_NE(log.firstFrame.rgba, last.rgba);
  // The first frame is already part of versionAtStart, so 90 clip frames leave 89 updates when
  // none is skipped. With skipping, the count depends on timing and only a later picture is
  // certain.
  uint64_t shownAfterFirst = p->texture()->version - log.versionAtStart;
  if (GetParam().skipOnDrop)
    EXPECT_GE(shownAfterFirst, 1u);
  else
    EXPECT_EQ(shownAfterFirst, uint64_t(kIntroFrames - 1)) << "every frame is shown once";
  // Exactly one update, the first frame, lies between the two events.
  EXPECT_EQ(log.versionAtStart, log.versionAtPrepare + 1);
  EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
  EXPECT_EQ(engine::FfmpegDecoder::activeWorkers(), 0);
}

// A step of 0.1 s covers three clip frames at 30 a second, so those two cases force the player to
// catch up or to skip.
INSTANTIATE_TEST_SUITE_P(Steps, VideoPlayerPlaybackTest,
                         ::testing::Values(PlaybackCase{false, kStep}, PlaybackCase{true, kStep},
                                           PlaybackCase{false, 0.1}, PlaybackCase{true, 0.1}));

TEST_F(VideoPlayerTest, NullDecoderReportsTheClipOnExactFramesEvenWithTheGamePaused) {
  engine::VideoSystem::Install(engine(), true);
  // Scaled game time now stands still, so any progress of the clip shows that the player runs on
  // unscaled time.
  engine::Time::SetTimeScale(0);
  EventLog log;
  VideoPlayer* p = MakePlayer("Video/intro", log);
  // One frame is enough for both events, as the null decoder gives its answer without a wait.
  engine().Frame(kStep);
  ASSERT_EQ(log.names, (std::vector<std::string>{"prepared", "started"}));
  EXPECT_EQ(log.frames, (std::vector<int>{1, 1}));
  EXPECT_EQ(p->width(), kIntroWidth);
  EXPECT_EQ(p->height(), kIntroHeight);
  EXPECT_DOUBLE_EQ(p->length(), kIntroLength);
  EXPECT_EQ(p->frameCount(), kIntroFrames);
  EXPECT_EQ(p->frame(), 0);
  EXPECT_EQ(p->time(), 0.0);
  const uint64_t version = p->texture()->version;

  // 30 clip frames a second against 60 game frames: frame n shows clip frame n / 2.
  for (int steps = 1; steps < 180; ++steps) {
    engine().Frame(kStep);
    // Each even step ends right on a frame boundary: step 2 is 1/30 s and must already show frame
    // 1. A clock that lags by a rounding error would still show frame 0 there.
    ASSERT_EQ(p->frame(), steps / 2) << "after " << steps << " steps";
    ASSERT_NEAR(p->time(), steps * kStep, 1e-5);
    ASSERT_FALSE(log.Has("finished")) << "finished early, after " << steps << " steps";
  }
  // Step 180 reaches 3 s. The clip started in engine frame 1 at time 0, so the end falls in frame
  // 181.
  engine().Frame(kStep);
  ASSERT_EQ(log.names, (std::vector<std::string>{"prepared", "started", "finished"}));
  EXPECT_EQ(log.frames.back(), 181);
  EXPECT_DOUBLE_EQ(p->time(), kIntroLength);
  EXPECT_EQ(p->frame(), kIntroFrames - 1);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->texture()->version, version) << "the null decoder leaves the pixels alone";
  // Another second of frames shows that the end is reported once.
  engine().RunFor(1.0);
  EXPECT_EQ(log.names.size(), 3u);
}

TEST_F(VideoPlayerTest, PauseHoldsTheClockAndPlayAfterTheEndStartsOver) {
  engine::VideoSystem::Install(engine(), true);
  EventLog log;
  VideoPlayer* p = MakePlayer("Video/intro", log);
  // The first of these 31 frames only starts the clip at time 0; the other 30 advance it to 0.5 s.
  engine().RunFor(31 * kStep, 60);  // started, then 30 steps
  ASSERT_NEAR(p->time(), 0.5, 1e-5);
  p->Pause();
  EXPECT_TRUE(p->isPaused());
  EXPECT_FALSE(p->isPlaying());
  engine().RunFor(30 * kStep, 60);
  EXPECT_NEAR(p->time(), 0.5, 1e-5);
  p->Play();
  EXPECT_TRUE(p->isPlaying());
  // The remaining 2.5 s take 150 frames. Together with 31 played and 30 paused frames that gives
  // 211.
  engine().RunFor(150 * kStep, 60);
  ASSERT_EQ(log.names, (std::vector<std::string>{"prepared", "started", "finished"}));
  EXPECT_EQ(log.frames.back(), 211) << "30 paused frames later than without the pause";

  // After the end the clip is prepared afresh, so "prepared" fires again, unlike on the resume
  // from a pause.
  p->Play();
  engine().Frame(kStep);
  EXPECT_EQ(log.names, (std::vector<std::string>{"prepared", "started", "finished", "prepared", "started"}));
  EXPECT_EQ(p->time(), 0.0);
  EXPECT_EQ(p->frame(), 0);

  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->isPrepared());
  // Longer than the 3 s clip, so a player that was still running would have reached its end.
  engine().RunFor(4.0);
  EXPECT_EQ(log.names.size(), 5u) << "a stopped player fires nothing";
}

TEST_F(VideoPlayerTest, LoopingRestartsFromTheFirstFrameAtEachEnd) {
  engine::VideoSystem::Install(engine(), true);
  EventLog log;
  VideoPlayer* p = MakePlayer("Video/intro", log);
  p->isLooping = true;
  // Runs 372 frames: two full laps and a few frames of the third.
  engine().RunFor(2 * 181 * kStep + 10 * kStep, 60);
  EXPECT_EQ(log.names, (std::vector<std::string>{"prepared", "started", "finished", "started", "finished", "started"}));
  // A lap takes 181 frames, 180 steps plus the one that restarts the clip: 1 + 181 = 182 and 182 +
  // 181 = 363. "prepared" comes only once, as looping does not prepare again.
  EXPECT_EQ(log.frames, (std::vector<int>{1, 1, 181, 182, 362, 363}));
  EXPECT_TRUE(p->isPlaying());
}

// Clips that must raise the error event, and never finished.
struct BrokenCase {
  // Also used as the suffix of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  bool nullDecoder;
  // A function and not a string, because some cases write a file into the fixture's temporary
  // folder and so need the running test.
  std::function<std::string(VideoPlayerTest&, engine::VideoLimits&)> url;  // may change the limits
  const char* message;                                                     // part of the error text
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class VideoPlayerErrorTest : public VideoPlayerTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(VideoPlayerErrorTest, BrokenClipRaisesErrorAndNeverFinished) {
  engine::VideoLimits limits;
  // Must come before Install, which receives the limits this call may have lowered.
  std::string url = GetParam().url(*this, limits);
  engine::VideoSystem::Install(engine(), GetParam().nullDecoder, limits);
  engine::LogCapture cap;
  EventLog log;
  VideoPlayer* p = MakePlayer(url, log);
  ASSERT_TRUE(StepUntil([&] { return log.Has("error") || log.Has("finished"); }));
  // Runs on for half a second to catch a second error or a late "finished".
  engine().RunFor(0.5);
  ASSERT_FALSE(log.names.empty());
  // Only the last event is fixed: a clip that breaks in the middle may have been prepared and
  // started before that.
  EXPECT_EQ(log.names.back(), "error");
  EXPECT_FALSE(log.Has("finished"));
  EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "error"), 1);
  EXPECT_NE(log.error.find(GetParam().message), std::string::npos) << log.error;
  EXPECT_TRUE(enginetest::Logged(cap, LogLevel::Error, GetParam().message));
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(engine::FfmpegDecoder::activeWorkers(), 0);
}

// Makes 20000 scrambled bytes from the index alone, so the file is the same on each run. The cast
// keeps the low eight bits of the shifted product.
std::string Garbage(VideoPlayerTest& t, engine::VideoLimits&) {
  std::string bytes(20000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
  return t.WriteTemp("noise.webm", bytes).string();
}
std::string Empty(VideoPlayerTest& t, engine::VideoLimits&) { return t.WriteTemp("empty.webm", "").string(); }
std::string Missing(VideoPlayerTest& t, engine::VideoLimits&) {
  return (std::filesystem::temp_directory_path() / "slimetoy-no-such-clip.webm").string();
}
// Written like "Video/intro", without a folder root or an extension, so it is looked up as a
// resource and gives a different message from a missing file.
std::string MissingResource(VideoPlayerTest&, engine::VideoLimits&) { return "Video/no_such_clip"; }
std::string NoUrl(VideoPlayerTest&, engine::VideoLimits&) { return ""; }
// Keeps the first half of the clip, so the beginning is intact and the data stops early.
std::string Truncated(VideoPlayerTest& t, engine::VideoLimits&) {
  std::string bytes = ReadIntro();
  return t.WriteTemp("half.webm", bytes.substr(0, bytes.size() / 2)).string();
}
// Inverts about 40 single bytes at even distances. In a 410000 byte file the stride is 10000,
// which hits 12000, 22000 and so on up to 402000, 40 bytes in all. A file of 12000 bytes or fewer
// is left unchanged.
std::string Damaged(VideoPlayerTest& t, engine::VideoLimits&) {
  std::string bytes = ReadIntro();
  // Flip bytes across the frame data, past the header.
  for (size_t i = 12000; i < bytes.size(); i += bytes.size() / 41) bytes[i] = char(~bytes[i]);
  return t.WriteTemp("damaged.webm", bytes).string();
}
// The intro is 450 wide, so a limit of 400 rejects a clip that is otherwise fine.
std::string TooWide(VideoPlayerTest&, engine::VideoLimits& limits) {
  limits.maxWidth = 400;
  return "Video/intro";
}
// The limit of 2 s is below the intro's 3 s.
std::string TooLong(VideoPlayerTest&, engine::VideoLimits& limits) {
  limits.maxDuration = 2;
  return "Video/intro";
}

// Missing, garbage, empty and over-limit clips run with both decoders, which must give the same
// message. The cases without a url or with cut or damaged data use the real decoder only.
INSTANTIATE_TEST_SUITE_P(
    Clips, VideoPlayerErrorTest,
    ::testing::Values(BrokenCase{"MissingFile", false, Missing, "no such file"},
                      BrokenCase{"MissingFileNull", true, Missing, "no such file"},
                      BrokenCase{"MissingResource", false, MissingResource, "no clip at the resource path"},
                      BrokenCase{"MissingResourceNull", true, MissingResource, "no clip at the resource path"},
                      BrokenCase{"NoUrl", false, NoUrl, "no clip set"},
                      BrokenCase{"Garbage", false, Garbage, "not a readable video file"},
                      BrokenCase{"GarbageNull", true, Garbage, "not a readable video file"},
                      BrokenCase{"Empty", false, Empty, "empty"}, BrokenCase{"EmptyNull", true, Empty, "empty"},
                      BrokenCase{"Truncated", false, Truncated, "truncated"},
                      BrokenCase{"Damaged", false, Damaged, "damaged"},
                      BrokenCase{"TooWide", false, TooWide, "larger than the limit"},
                      BrokenCase{"TooWideNull", true, TooWide, "larger than the limit"},
                      BrokenCase{"TooLong", false, TooLong, "longer than the limit"},
                      BrokenCase{"TooLongNull", true, TooLong, "longer than the limit"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// Destroyed mid-clip, from outside or from its own callback: the worker is gone by the
// end of that frame and nothing fires afterwards. No video system is installed, so the
// default decoder plays.
TEST_F(VideoPlayerTest, DestroyedPlayerStopsItsWorkerAndFiresNothingMore) {
  for (bool fromCallback : {false, true}) {
    SCOPED_TRACE(fromCallback ? "destroyed by its started callback" : "destroyed mid-clip");
    EventLog log;
    VideoPlayer* p = MakePlayer("Video/intro", log);
    GameObject* object = p->gameObject();
    // Turns false once the player is freed. The raw `p` must not be used after that point.
    engine::Ref<VideoPlayer> ref(p);
    if (fromCallback) {
      // Added after the log's own callback. The object is captured by value, since the player is
      // being destroyed while its event is handled.
      p->started.push_back([this, object](VideoPlayer&) { engine().world().Destroy(object); });
      ASSERT_TRUE(StepUntil([&] { return log.Has("started"); }));
    } else {
      // Frame 10 is a third of a second into the clip, so the worker is certainly still in use.
      // `ref` is tested first so that a lost player isn't dereferenced.
      ASSERT_TRUE(StepUntil([&] { return ref && ref->frame() >= 10; }));
      ASSERT_EQ(engine::FfmpegDecoder::activeWorkers(), 1);
      engine().world().Destroy(object);
      // Destroy takes effect at the end of a frame, so one more has to run. In the callback case
      // the frame that fired the event does this itself.
      engine().Frame(kStep);
    }
    EXPECT_FALSE(ref) << "freed at the end of the frame";
    EXPECT_EQ(engine::FfmpegDecoder::activeWorkers(), 0);
    size_t events = log.names.size();
    engine().RunFor(4.0);
    EXPECT_EQ(log.names.size(), events);
    EXPECT_FALSE(log.Has("finished"));
    EXPECT_FALSE(log.Has("error"));
  }
}

// Unlike a pause, disabling puts the time back to 0 and drops the preparation, so enabling fires
// "prepared" and "started" again and plays from the beginning.
TEST_F(VideoPlayerTest, DisablingStopsPlaybackAndEnablingPlaysAgain) {
  engine::VideoSystem::Install(engine(), true);
  EventLog log;
  VideoPlayer* p = MakePlayer("Video/intro", log);
  engine().RunFor(0.5);
  p->SetEnabled(false);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->time(), 0.0);
  engine().RunFor(4.0);
  EXPECT_EQ(log.names, (std::vector<std::string>{"prepared", "started"}));
  p->SetEnabled(true);
  // The full 3 s fit into this run, so the second playback reaches its end.
  engine().RunFor(3.5);
  EXPECT_EQ(log.names, (std::vector<std::string>{"prepared", "started", "prepared", "started", "finished"}));
}

class VideoPlayerTemplateTest : public enginetest::TempAssetsTest {};

// No frame is run, so nothing plays; only the loaded fields are checked. The second template uses
// the key "clip", which must fill the same url field, and leaves playOnAwake at its default of
// true.
TEST_F(VideoPlayerTemplateTest, TemplateFieldsReachThePlayer) {
  Write("Prefabs/Intro.prefab", R"({"name": "Intro", "components": [
      {"type": "VideoPlayer", "url": "Video/intro", "playOnAwake": false, "isLooping": true, "skipOnDrop": false}]})");
  Write("Prefabs/Clip.prefab", R"({"name": "Clip", "components": [{"type": "VideoPlayer", "clip": "Video/other"}]})");
  engine::LogCapture cap;
  GameObject* intro = engine::InstantiatePath("Prefabs/Intro");
  GameObject* clip = engine::InstantiatePath("Prefabs/Clip");
  ASSERT_TRUE(intro && clip);
  auto* a = intro->GetComponent<VideoPlayer>();
  auto* b = clip->GetComponent<VideoPlayer>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->url, "Video/intro");
  EXPECT_FALSE(a->playOnAwake);
  EXPECT_TRUE(a->isLooping);
  EXPECT_FALSE(a->skipOnDrop);
  EXPECT_EQ(b->url, "Video/other");
  EXPECT_TRUE(b->playOnAwake);
  // Both keys for the url have to be accepted without a complaint in the log.
  EXPECT_EQ(cap.Count(LogLevel::Warning) + cap.Count(LogLevel::Error), 0u);
}

}  // namespace
