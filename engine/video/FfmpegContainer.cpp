/*
 * Opens a media file through libavformat and decides whether the engine will play it. Open runs
 * its checks from cheapest to costliest: file size on disk, container format, best video stream,
 * codec, picture size, then duration. Only after the size checks does it fill info_, which the
 * decoders copy. format_ is owned by the object, so a failure after the file was opened simply
 * returns and leaves the closing to the destructor. The log callback at the top is process-wide
 * and independent of any container.
 */
#include "engine/video/FfmpegContainer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <cstdarg>
#include <mutex>
#include <system_error>

#include "engine/util/Log.h"

namespace engine {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void LibraryLog(void* avcl, int level, const char* fmt, va_list args) {
  // Lower levels are more severe in libav, so this keeps warnings and errors and drops info and
  // debug chatter.
  if (level > AV_LOG_WARNING) return;
  // libav sends lines in pieces; keep them per thread until the newline.
  thread_local std::string pending;
  // libav reads and updates this flag between calls to know whether the next piece starts a new
  // line and needs a prefix, so it has to live as long as pending does.
  thread_local int printPrefix = 1;
  char piece[1024];
  int n = av_log_format_line2(avcl, level, fmt, args, piece, sizeof piece, &printPrefix);
  if (n < 0) return;
  pending += piece;
  // Bounds the memory used by a message that never sends a newline; the text beyond the cap is
  // dropped.
  if (pending.size() > 4096) pending.resize(4096);
  size_t newline;
  while ((newline = pending.find('\n')) != std::string::npos) {
    std::string line = pending.substr(0, newline);
    pending.erase(0, newline + 1);
    if (!line.empty()) Log::Debug("libav: " + line);
  }
}

}  // namespace

void FfmpegContainer::RouteLibraryLogs() {
  // The libav callback is global, so one installation serves every container, even when several
  // threads open files at once.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(LibraryLog); });
}

FfmpegContainer::~FfmpegContainer() {
  if (format_) avformat_close_input(&format_);
}

// libav passes back the opaque pointer set in Open, which is this container; the class cannot be
// copied, so the pointer stays valid while format_ exists. Returning 1 aborts the blocking call,
// and with no interrupt set the answer is 0.
int FfmpegContainer::InterruptThunk(void* self) {
  auto* c = static_cast<FfmpegContainer*>(self);
  return c->interrupt_ && c->interrupt_() ? 1 : 0;
}

bool FfmpegContainer::Open(const std::filesystem::path& file, const VideoLimits& limits, bool readStreamInfo,
                           std::function<bool()> interrupt, std::string& error) {
  RouteLibraryLogs();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no such file";
    return false;
  }
  uintmax_t bytes = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read the file size: " + ec.message();
    return false;
  }
  if (bytes == 0) {
    error = "the file is empty";
    return false;
  }
  if (bytes > limits.maxFileBytes) {
    error = "the file is " + std::to_string(bytes) + " bytes, more than the limit of " +
            std::to_string(limits.maxFileBytes);
    return false;
  }

  // Stored before the context is opened, because libav may already call InterruptThunk inside
  // avformat_open_input. Allocating the context by hand is what lets the callback be installed
  // that early.
  interrupt_ = std::move(interrupt);
  format_ = avformat_alloc_context();
  if (!format_) {
    error = "out of memory";
    return false;
  }
  format_->interrupt_callback.callback = &FfmpegContainer::InterruptThunk;
  format_->interrupt_callback.opaque = this;
  // avformat_open_input frees the context itself when it fails.
  int rc = avformat_open_input(&format_, file.c_str(), nullptr, nullptr);
  if (rc < 0) {
    // Keeps the destructor from closing a context that is already gone.
    format_ = nullptr;
    error = "not a readable video file (" + AvError(rc) + ")";
    return false;
  }
  if (readStreamInfo) {
    rc = avformat_find_stream_info(format_, nullptr);
    if (rc < 0) {
      error = "cannot read the stream parameters (" + AvError(rc) + ")";
      return false;
    }
  }
  rc = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (rc < 0) {
    error = "no video stream";
    return false;
  }
  streamIndex_ = rc;
  AVStream* stream = format_->streams[streamIndex_];
  const AVCodecParameters* par = stream->codecpar;
  if (!avcodec_find_decoder(par->codec_id)) {
    error = std::string("no decoder for the codec ") + avcodec_get_name(par->codec_id);
    return false;
  }
  if (par->width <= 0 || par->height <= 0) {
    error = "the video size is unknown";
    return false;
  }
  if (par->width > limits.maxWidth || par->height > limits.maxHeight) {
    error = "the video is " + std::to_string(par->width) + "x" + std::to_string(par->height) +
            ", larger than the limit of " + std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight);
    return false;
  }

  info_ = VideoInfo{};
  info_.width = par->width;
  info_.height = par->height;
  // The container's duration counts in AV_TIME_BASE units of a microsecond, so 12500000 gives 12.5
  // s. Failing that, the stream's own duration is used in its time base: 25000 ticks of 1/1000 s
  // give 25 s. With neither, duration stays 0, which means unknown and passes the limit check
  // below.
  if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
    info_.duration = double(format_->duration) / AV_TIME_BASE;
  else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    info_.duration = double(stream->duration) * av_q2d(stream->time_base);
  if (!std::isfinite(info_.duration) || info_.duration < 0) info_.duration = 0;
  if (info_.duration > limits.maxDuration) {
    error = "the clip lasts " + std::to_string(info_.duration) + " s, longer than the limit of " +
            std::to_string(limits.maxDuration) + " s";
    return false;
  }
  AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
  if (rate.num > 0 && rate.den > 0) {
    double fps = av_q2d(rate);
    // Time bases guessed as frame rates (1000 fps and up) say nothing about the clip.
    if (std::isfinite(fps) && fps > 0 && fps <= 240) info_.frameRate = fps;
  }
  // A stored frame count wins over the estimate; otherwise 2.5 s at 30 fps gives 75. With the
  // duration or rate unknown the count stays 0.
  if (stream->nb_frames > 0)
    info_.frameCount = stream->nb_frames;
  else if (info_.duration > 0 && info_.frameRate > 0)
    info_.frameCount = std::llround(info_.duration * info_.frameRate);
  return true;
}

}  // namespace engine
