#pragma once
// Decodes a clip with libavformat / libavcodec and converts frames to RGBA8 with
// libswscale. Opening and decoding run on a worker thread of its own that keeps at
// most kQueueFrames decoded frames ahead, so the main thread only swaps a finished
// frame's pixels into the texture (no copy, no decoding). The 450 x 800 intro takes
// about 1.2 ms a frame to decode and convert and about 10 ms to open on a desktop
// core; on a phone that is a visible hitch, on the worker it never blocks a frame.
// A clip that is missing, not a video, over the limits, damaged (any decode error) or
// truncated (its frames end well before the header's duration) turns the state to
// Failed; nothing throws.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/IVideoDecoder.h"

namespace engine {

class FfmpegDecoder : public IVideoDecoder {
 public:
  static constexpr int kQueueFrames = 3;

  FfmpegDecoder() = default;
  ~FfmpegDecoder() override;  // stops the worker and waits for it

  void Open(const std::filesystem::path& file, const VideoLimits& limits) override;
  VideoDecoderState Poll() override;
  VideoInfo info() const override;
  std::string error() const override;
  bool PeekFrame(double& timeSeconds) override;
  void TakeFrame(Texture2D* target) override;
  bool ended() override;
  bool producesPixels() const override { return true; }

  // Decoder workers alive in the process right now (all instances).
  static int activeWorkers();

 private:
  struct Frame {
    double time = 0;
    std::vector<uint8_t> rgba;
  };
  void Run(std::filesystem::path file, VideoLimits limits);
  // Blocks while the queue is full; false when stopping.
  bool WaitForRoom();
  std::vector<uint8_t> TakeBuffer();
  void Push(double time, std::vector<uint8_t> rgba);
  void Fail(std::string message);

  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::deque<Frame> queue_;
  std::vector<std::vector<uint8_t>> spare_;  // pixel buffers for reuse
  VideoDecoderState state_ = VideoDecoderState::Idle;
  VideoInfo info_;
  std::string error_;
  bool decodeDone_ = false;  // every frame was queued
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace engine
