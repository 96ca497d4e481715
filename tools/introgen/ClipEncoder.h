#pragma once
// Writes RGBA frames to a video file with libavcodec / libavformat. The container
// comes from the file's extension (.webm, .mkv or .mp4); the encoder is the first of
// VP9, VP8, AV1, H.264 and MPEG-4 part 2 that this FFmpeg build has and the container
// takes. Single-threaded with fixed settings and bit-exact muxing, so the same
// frames give the same file with the same libraries.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/util/Png.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace introgen {

class ClipEncoder {
 public:
  ClipEncoder() = default;
  ~ClipEncoder();
  ClipEncoder(const ClipEncoder&) = delete;
  ClipEncoder& operator=(const ClipEncoder&) = delete;

  // False with `error` set when no encoder fits or the file cannot be written.
  bool Open(const std::filesystem::path& file, int width, int height, int fps, std::string& error);
  // `image` must be width x height RGBA8; alpha is ignored.
  bool AddFrame(const engine::Image& image, std::string& error);
  // Flushes the encoder and writes the index; the file is complete after this.
  bool Finish(std::string& error);

  const std::string& encoderName() const { return encoderName_; }

 private:
  bool Drain(bool flushing, std::string& error);
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  std::string encoderName_;
  int64_t nextPts_ = 0;
  int width_ = 0, height_ = 0;
  bool headerWritten_ = false;
  bool finished_ = false;
};

}  // namespace introgen
