#pragma once
// A media file opened with libavformat: its best video stream and what the header
// says about it, checked against VideoLimits. Reads only the header (and, when asked,
// the first packets some formats need to describe their streams). Owns the format
// context; usable from any one thread at a time.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/video/IVideoDecoder.h"

struct AVFormatContext;

namespace engine {

class FfmpegContainer {
 public:
  FfmpegContainer() = default;
  ~FfmpegContainer();
  FfmpegContainer(const FfmpegContainer&) = delete;
  FfmpegContainer& operator=(const FfmpegContainer&) = delete;

  // Opens `file`. `readStreamInfo` also reads the first packets (bounded by
  // libavformat's probe size) to fill in what the header leaves out. `interrupt`,
  // when set, is asked during blocking reads and aborts them by returning true.
  // False with `error` set when the file is missing, too large, not a media file, has
  // no video stream we can decode, or exceeds the limits.
  bool Open(const std::filesystem::path& file, const VideoLimits& limits, bool readStreamInfo,
            std::function<bool()> interrupt, std::string& error);

  AVFormatContext* format() const { return format_; }
  int streamIndex() const { return streamIndex_; }
  const VideoInfo& info() const { return info_; }

  // Sends libav's own messages to the engine log at Debug level (process-wide, once):
  // the decoders report failures themselves with clearer words.
  static void RouteLibraryLogs();

 private:
  static int InterruptThunk(void* self);
  AVFormatContext* format_ = nullptr;
  int streamIndex_ = -1;
  VideoInfo info_;
  std::function<bool()> interrupt_;
};

}  // namespace engine
