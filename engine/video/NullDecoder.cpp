/*
 * Plays a clip as a plain counter: Open turns duration and rate into a frame count, PeekFrame
 * derives a time from next_, and TakeFrame advances it until ended() holds. There is no thread and
 * no lock.
 */
#include "engine/video/NullDecoder.h"

#include <algorithm>
#include <cmath>

#include "engine/video/FfmpegContainer.h"

namespace engine {

void NullDecoder::Open(const std::filesystem::path& file, const VideoLimits& limits) {
  if (state_ != VideoDecoderState::Idle) return;
  FfmpegContainer container;
  // Without the stream probe only the header is read; the container writes its failure text
  // straight into error_.
  if (!container.Open(file, limits, false, nullptr, error_)) {
    state_ = VideoDecoderState::Failed;
    return;
  }
  info_ = container.info();
  if (info_.frameRate <= 0) info_.frameRate = kDefaultFrameRate;
  if (info_.duration <= 0) {
    state_ = VideoDecoderState::Failed;
    error_ = "the header gives no duration";
    return;
  }
  // Frames are counted from the duration so that the last one ends with the clip.
  info_.frameCount = std::max<int64_t>(1, std::llround(info_.duration * info_.frameRate));
  state_ = VideoDecoderState::Ready;
}

bool NullDecoder::PeekFrame(double& timeSeconds) {
  if (state_ != VideoDecoderState::Ready || next_ >= info_.frameCount) return false;
  // Computed from the index instead of summed, so rounding does not build up: frame 45 at 30 fps
  // is at 1.5 s.
  timeSeconds = double(next_) / info_.frameRate;
  return true;
}

void NullDecoder::TakeFrame(Texture2D*) {
  if (state_ == VideoDecoderState::Ready && next_ < info_.frameCount) ++next_;
}

}  // namespace engine
