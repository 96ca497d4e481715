#pragma once
// A decoder for headless runs and tests: reads only the clip's container header (size,
// duration, frame rate, with the same limits and failures for missing or unreadable
// files as the real decoder) and then hands out frames that are pure timestamps:
// frame i at i / frameRate for i < round(duration x frameRate), every one ready at
// once. It decodes nothing and never touches the target texture's pixels, so with
// stepped time the player's events land on exact frames. Damage past the header
// goes unnoticed here. Synchronous: Open has the outcome before it returns.

#include <cstdint>
#include <string>

#include "engine/video/IVideoDecoder.h"

namespace engine {

class NullDecoder : public IVideoDecoder {
 public:
  // Used when the header gives no frame rate.
  static constexpr double kDefaultFrameRate = 30;

  void Open(const std::filesystem::path& file, const VideoLimits& limits) override;
  VideoDecoderState Poll() override { return state_; }
  VideoInfo info() const override { return info_; }
  std::string error() const override { return error_; }
  bool PeekFrame(double& timeSeconds) override;
  void TakeFrame(Texture2D* target) override;
  bool ended() override { return state_ == VideoDecoderState::Ready && next_ >= info_.frameCount; }
  bool producesPixels() const override { return false; }

 private:
  VideoDecoderState state_ = VideoDecoderState::Idle;
  VideoInfo info_;
  std::string error_;
  int64_t next_ = 0;
};

}  // namespace engine
