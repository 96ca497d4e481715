#pragma once
// Plays a video clip into a texture (show texture() with a raw image). The clip is
// `url`: an absolute file path, or a resource path under the assets folder without
// its extension ("Video/intro" finds assets/Video/intro.webm; .webm, .mp4, .mkv and
// .mov are tried in that order; a resource path that names its extension works too).
//
// Frames are shown by their timestamps against the engine's unscaled clock, so a
// paused game (time scale 0) still plays its intro. The clip's clock starts when the
// first frame is in the texture, so a slow open never eats the first frames, and it
// holds at the end until the last frame has been shown. Decoders come from the
// engine's VideoSystem (the FFmpeg decoder when none is installed).
//
// Every event fires on the main thread during this component's Update, never inside
// Play/Pause/Stop, and never after the component is disabled or destroyed (that stops
// playback and its decoder's worker). A callback may call Play/Pause/Stop or destroy
// the object; the player then fires nothing more for the old playback.
//
// Order for one playback: prepareCompleted (size and length known, texture resized
// and cleared to transparent) -> started (the first frame is in the texture) ->
// loopPointReached (the last frame has been shown and the clip's length reached), or
// errorReceived at any point instead (missing, unreadable, damaged or truncated clip;
// no loopPointReached follows). Playback stops after loopPointReached unless
// `isLooping`, which reopens the clip and plays it again from its first frame
// (started fires again, prepareCompleted does not).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/video/IVideoDecoder.h"

namespace engine {

class Texture2D;

class VideoPlayer : public Component {
 public:
  using Event = std::function<void(VideoPlayer&)>;
  using ErrorEvent = std::function<void(VideoPlayer&, const std::string& message)>;

  VideoPlayer();
  ~VideoPlayer() override;

  // Settings (read by Play).
  std::string url;
  bool playOnAwake = true;  // Play at Start (and again when re-enabled after a disable)
  bool isLooping = false;
  // True: when decoding falls behind, late frames are skipped to keep up with the
  // clock. False: the clock waits for every frame, so each one is shown in order.
  bool skipOnDrop = true;

  std::vector<Event> prepareCompleted;
  std::vector<Event> started;
  std::vector<Event> loopPointReached;
  std::vector<ErrorEvent> errorReceived;

  // Starts playback from the beginning, or resumes after Pause. No-op while playing.
  void Play();
  // Freezes the clock and the shown frame; Play resumes.
  void Pause();
  // Ends playback and frees the decoder; the texture keeps its last frame and time
  // goes back to 0. Play starts over (prepareCompleted fires again).
  void Stop();
  // While playing (or paused): jumps to the end of the clip, which then ends as one
  // that played through: time() is length(), the texture keeps the frame it shows and
  // loopPointReached fires (a looping clip starts over). Nothing otherwise.
  void SkipToEnd();

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // The clip is open and its size and length are known.
  bool isPrepared() const { return prepared_; }
  // Seconds of the clip played, from 0 at the first frame up to length().
  double time() const { return time_; }
  // Seconds the clip lasts (end of its last frame); 0 until prepared.
  double length() const { return length_; }
  // Index of the frame in the texture (0 = first); -1 before the first frame.
  int64_t frame() const { return frame_; }
  // Frames in the clip as its header tells, 0 when unknown.
  int64_t frameCount() const { return info_.frameCount; }
  int width() const { return info_.width; }
  int height() const { return info_.height; }
  // The file of the current or last playback; empty before Play found one.
  const std::filesystem::path& clipPath() const { return clipPath_; }

  // Always the same texture object: 1 x 1 transparent until prepared, then the clip's
  // size. Its version goes up with every shown frame.
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bool ResolveClip(std::filesystem::path& out, std::string& error) const;
  void OpenDecoder();
  void Advance(double deltaSeconds);
  void ShowNextFrame();
  void Finish();
  void Fail(const std::string& message);
  void ReleaseDecoder();
  // Runs the callbacks; false when one of them ended or restarted this playback.
  bool Fire(const std::vector<Event>& callbacks);

  std::shared_ptr<Texture2D> texture_;
  std::unique_ptr<IVideoDecoder> decoder_;
  std::filesystem::path clipPath_;
  VideoInfo info_;
  std::string pendingError_;  // found by Play, reported by the next Update
  uint64_t playback_ = 0;     // bumped whenever a playback starts or ends
  bool playing_ = false;
  bool paused_ = false;
  bool prepared_ = false;
  bool firstFrameShown_ = false;
  double time_ = 0;
  double length_ = 0;
  double frameInterval_ = 1.0 / 30;
  double lastFrameTime_ = 0;
  int64_t frame_ = -1;
};

}  // namespace engine
