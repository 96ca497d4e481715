/*
 * Plays a clip by moving a clock forward in Update and showing the decoded frames whose timestamps
 * it has reached. Play resets the state, finds the file and opens a decoder; Advance then polls
 * that decoder, prepares the texture, shows the first frame and runs the clock until Finish or
 * Fail. Callbacks can restart, stop or destroy the player while it is firing, so playback_ numbers
 * the playbacks, and code that continues after a callback first checks that its playback is still
 * the current one.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture2D.h"
#include "engine/util/Log.h"
#include "engine/video/VideoSystem.h"

namespace engine {
namespace {

// Frame times are floats; clip timestamps are exact fractions.
constexpr double kEpsilon = 1e-6;
constexpr const char* kExtensions[] = {".webm", ".mp4", ".mkv", ".mov"};

// Four zero bytes per pixel give alpha 0. The casts make the product size_t rather than int; a 450
// x 800 clip needs 1,440,000 bytes.
void MakeTransparent(Image& image, int width, int height) {
  image.width = width;
  image.height = height;
  image.rgba.assign(size_t(width) * size_t(height) * 4, 0);
}

}  // namespace

VideoPlayer::VideoPlayer() : texture_(std::make_shared<Texture2D>()) {
  texture_->name = "VideoPlayer";
  MakeTransparent(texture_->image, 1, 1);
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Start() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnEnable() {
  // The first enable comes before Start, which plays then.
  if (Component::started() && playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Play() {
  if (playing_) {
    paused_ = false;
    return;
  }
  ++playback_;
  playing_ = true;
  paused_ = false;
  prepared_ = false;
  firstFrameShown_ = false;
  time_ = 0;
  length_ = 0;
  lastFrameTime_ = 0;
  frame_ = -1;
  info_ = {};
  pendingError_.clear();
  std::string error;
  if (!ResolveClip(clipPath_, error)) {
    // playing_ stays true here, because Update returns early for a stopped player and would never
    // report the error.
    pendingError_ = error.empty() ? "cannot find the clip" : error;
    return;
  }
  OpenDecoder();
}

void VideoPlayer::Pause() {
  if (playing_) paused_ = true;
}

void VideoPlayer::SkipToEnd() {
  if (!playing_) return;
  // Before the clip is prepared length_ is 0, so the time stays where it is.
  if (length_ > time_) time_ = length_;
  Finish();
}

void VideoPlayer::Stop() {
  ReleaseDecoder();
  if (playing_) ++playback_;
  playing_ = false;
  paused_ = false;
  prepared_ = false;
  firstFrameShown_ = false;
  time_ = 0;
  frame_ = -1;
  pendingError_.clear();
}

bool VideoPlayer::ResolveClip(std::filesystem::path& out, std::string& error) const {
  out.clear();
  if (url.empty()) {
    error = "no clip set";
    return false;
  }
  std::filesystem::path asPath(url);
  if (asPath.is_absolute()) {
    out = asPath;  // a missing file is the decoder's to report
    return true;
  }
  Engine* engine = Engine::TryGet();
  if (!engine) {
    error = "no engine to find the resource in";
    return false;
  }
  for (const char* ext : kExtensions)
    if (auto file = engine->resources().FindFile(url, ext)) {
      out = *file;
      return true;
    }
  if (auto file = engine->resources().FindFile(url, "")) {
    out = *file;
    return true;
  }
  error = "no clip at the resource path";
  return false;
}

void VideoPlayer::OpenDecoder() {
  VideoSystem* system = VideoSystem::Current();
  decoder_ = system ? system->CreateDecoder() : VideoSystem::CreateDefaultDecoder();
  decoder_->Open(clipPath_, system ? system->limits : VideoLimits{});
}

void VideoPlayer::ReleaseDecoder() {
  // Destroying the decoder stops and joins its worker.
  decoder_.reset();
}

void VideoPlayer::Update() {
  if (!playing_ || paused_) return;
  if (!pendingError_.empty()) {
    // The exchange empties pendingError_ and gives Fail a string of its own, so a callback that
    // calls Play or Stop cannot clear the message while it is in use.
    Fail(std::exchange(pendingError_, {}));
    return;
  }
  if (decoder_) Advance(Time::unscaledDeltaTime());
}

void VideoPlayer::ShowNextFrame() {
  double t = lastFrameTime_;
  // The timestamp has to be read first, since TakeFrame removes the frame from the decoder.
  decoder_->PeekFrame(t);
  decoder_->TakeFrame(texture_.get());
  lastFrameTime_ = t;
  ++frame_;
}

void VideoPlayer::Advance(double deltaSeconds) {
  VideoDecoderState state = decoder_->Poll();
  if (state == VideoDecoderState::Failed) return Fail(decoder_->error());
  if (state != VideoDecoderState::Ready) return;

  if (!prepared_) {
    prepared_ = true;
    info_ = decoder_->info();
    length_ = info_.duration;
    frameInterval_ = info_.frameRate > 0 ? 1.0 / info_.frameRate : 1.0 / 30;
    // TakeFrame expects an image of the clip's size, so this comes before any frame is taken. Size
    // and length are also set before prepareCompleted, whose callbacks may read them.
    MakeTransparent(texture_->image, info_.width, info_.height);
    texture_->MarkChanged();
    if (!Fire(prepareCompleted)) return;
  }

  if (!firstFrameShown_) {
    double first;
    if (!decoder_->PeekFrame(first)) return;
    ShowNextFrame();
    time_ = lastFrameTime_;
    firstFrameShown_ = true;
    // The clock runs from the next Update, so the first frame gets its full time.
    Fire(started);
    return;
  }

  double target = time_ + std::max(0.0, deltaSeconds);
  double next;
  if (skipOnDrop) {
    while (decoder_->PeekFrame(next) && next <= target + kEpsilon) ShowNextFrame();
  } else if (decoder_->PeekFrame(next) && next <= target + kEpsilon) {
    ShowNextFrame();
  }

  // Without skipOnDrop the clock stops at the next waiting frame. At 30 fps, from time 0 with a
  // delta of 0.1, the frame at 0.033 is shown and the time becomes 0.067, so the following Update
  // shows that frame.
  if (decoder_->PeekFrame(next)) {
    if (!skipOnDrop) target = std::min(target, next);
  } else if (!decoder_->ended()) {
    // Decoding is behind: the clock goes no further than where the next frame is
    // expected (or, when skipping, than the end of the clip).
    double expected = lastFrameTime_ + frameInterval_;
    target = std::min(target, skipOnDrop ? std::max(length_, expected) : expected);
  } else {
    // Every frame is shown; a header that undersold the clip is corrected here.
    length_ = std::max(length_, lastFrameTime_ + frameInterval_);
    if (target + kEpsilon >= length_) {
      time_ = length_;
      Finish();
      return;
    }
  }
  time_ = std::max(time_, target);
}

void VideoPlayer::Finish() {
  ReleaseDecoder();
  if (isLooping) {
    if (!Fire(loopPointReached)) return;
    // prepared_ and playback_ stay as they are: a loop belongs to the same playback, so
    // prepareCompleted is not fired again, while clearing firstFrameShown_ makes started fire once
    // more.
    firstFrameShown_ = false;
    time_ = 0;
    lastFrameTime_ = 0;
    frame_ = -1;
    OpenDecoder();
    return;
  }
  playing_ = false;
  paused_ = false;
  // The state is final before the callbacks run, so a Play inside loopPointReached starts a new
  // playback instead of returning as already playing.
  ++playback_;
  Fire(loopPointReached);
}

void VideoPlayer::Fail(const std::string& message) {
  std::string clip = clipPath_.empty() ? url : clipPath_.string();
  Log::Error("VideoPlayer on '" + name() + "': " + (clip.empty() ? "" : clip + ": ") + message);
  ReleaseDecoder();
  playing_ = false;
  paused_ = false;
  const uint64_t playback = ++playback_;
  std::vector<ErrorEvent> callbacks = errorReceived;
  for (const ErrorEvent& cb : callbacks) {
    if (cb) cb(*this, message);
    if (playback_ != playback || destroyed() || gameObject()->pendingDestroy()) return;
  }
}

// Compares playback_ with its value on entry after each callback. On false the caller must return
// at once, as decoder_ may be null or belong to a newer playback.
bool VideoPlayer::Fire(const std::vector<Event>& callbacks) {
  const uint64_t playback = playback_;
  // A copy: callbacks may add or remove callbacks.
  std::vector<Event> copy = callbacks;
  for (const Event& cb : copy) {
    if (cb) cb(*this);
    if (playback_ != playback || destroyed() || gameObject()->pendingDestroy()) return false;
  }
  return true;
}

}  // namespace engine
