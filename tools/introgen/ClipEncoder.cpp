/*
 * Encodes a run of equally sized RGBA pictures as one video stream. Open chooses an encoder,
 * writes the container header and prepares the conversion; AddFrame converts a picture to YUV and
 * sends it on; Finish flushes and writes the trailer. Both of the latter use Drain to move
 * finished packets into the file. The calls must come in that order, and a failure returns false
 * with a message in `error`.
 */
#include "tools/introgen/ClipEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace introgen {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct Candidate {
  const char* name;
  // Private options: constant quality, one thread, no speed tricks that vary.
  const char* options;
};
// Order is preference: Open takes the first entry that fits. An encoder must accept each option in
// its string, or Open fails.
constexpr Candidate kCandidates[] = {
    {"libvpx-vp9", "crf=15:b=0:deadline=good:cpu-used=1:row-mt=0:lag-in-frames=16:auto-alt-ref=1"},
    {"libvpx", "crf=6:b=3000000:deadline=good:cpu-used=0"},
    {"libaom-av1", "crf=28:b=0:cpu-used=4:row-mt=0"},
    {"libx264", "crf=18:preset=medium"},
    {"mpeg4", "qscale=3"},
};

}  // namespace

// Also cleans up after an Open that stopped halfway, since the free functions accept null.
// `stream_` belongs to `format_` and goes with it.
ClipEncoder::~ClipEncoder() {
  sws_freeContext(scaler_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
  if (format_) {
    // Still open only when Finish did not get as far as closing it; such a file has no trailer.
    if (format_->pb && !(format_->oformat->flags & AVFMT_NOFILE)) avio_closep(&format_->pb);
    avformat_free_context(format_);
  }
}

// Call once per object: what it allocates is released by the destructor.
bool ClipEncoder::Open(const std::filesystem::path& file, int width, int height, int fps, std::string& error) {
  width_ = width;
  height_ = height;
  int rc = avformat_alloc_output_context2(&format_, nullptr, nullptr, file.c_str());
  if (rc < 0 || !format_) {
    error = "no container for " + file.string() + " (" + AvError(rc) + ")";
    return false;
  }
  format_->flags |= AVFMT_FLAG_BITEXACT;

  const AVCodec* codec = nullptr;
  const char* options = "";
  for (const Candidate& c : kCandidates) {
    const AVCodec* found = avcodec_find_encoder_by_name(c.name);
    // The query can also answer "unknown" with a negative code, so only a definite 1 counts.
    if (found && avformat_query_codec(format_->oformat, found->id, FF_COMPLIANCE_NORMAL) == 1) {
      codec = found;
      options = c.options;
      encoderName_ = c.name;
      break;
    }
  }
  if (!codec) {
    error = "none of the video encoders this tool knows is available for " + file.extension().string();
    return false;
  }

  codec_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!codec_ || !frame_ || !packet_) {
    error = "out of memory";
    return false;
  }
  codec_->width = width;
  codec_->height = height;
  // One tick is one frame, so at 30 fps a timestamp of 30 means one second.
  codec_->time_base = AVRational{1, fps};
  codec_->framerate = AVRational{fps, 1};
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  // At most two seconds between key frames, 60 frames at 30 fps.
  codec_->gop_size = 2 * fps;
  codec_->thread_count = 1;
  codec_->flags |= AV_CODEC_FLAG_BITEXACT;
  // These are labels and convert nothing. Matrix and range must match what the scaler produces by
  // default, BT.601 in limited range, or players show shifted colours.
  codec_->colorspace = AVCOL_SPC_SMPTE170M;
  codec_->color_range = AVCOL_RANGE_MPEG;
  codec_->color_primaries = AVCOL_PRI_BT709;
  codec_->color_trc = AVCOL_TRC_IEC61966_2_1;
  // Some containers keep the codec's setup data in their own header. The flag has to be set before
  // the encoder is opened.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // "key=value:key=value"; generic and private options alike.
  std::string list = options;
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    size_t eq = item.find('=');
    if (eq != std::string::npos) {
      std::string key = item.substr(0, eq), value = item.substr(eq + 1);
      // "crf=15" splits into key "crf" and value "15". Searching the children is what reaches the
      // encoder's private options.
      rc = av_opt_set(codec_, key.c_str(), value.c_str(), AV_OPT_SEARCH_CHILDREN);
      if (rc < 0) {
        error = "bad encoder option " + item + " for " + encoderName_ + " (" + AvError(rc) + ")";
        return false;
      }
    }
    start = end + 1;
  }
  rc = avcodec_open2(codec_, codec, nullptr);
  if (rc < 0) {
    error = "cannot open the encoder " + encoderName_ + " (" + AvError(rc) + ")";
    return false;
  }

  stream_ = avformat_new_stream(format_, nullptr);
  if (!stream_) {
    error = "out of memory";
    return false;
  }
  stream_->time_base = codec_->time_base;
  stream_->avg_frame_rate = codec_->framerate;
  // Copied after avcodec_open2, because opening fills in the setup data that the header needs.
  rc = avcodec_parameters_from_context(stream_->codecpar, codec_);
  if (rc < 0) {
    error = "cannot describe the stream (" + AvError(rc) + ")";
    return false;
  }
  if (!(format_->oformat->flags & AVFMT_NOFILE)) {
    rc = avio_open(&format_->pb, file.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
      error = "cannot write " + file.string() + " (" + AvError(rc) + ")";
      return false;
    }
  }
  // May replace the stream's time base with one that suits the container, which is why Drain
  // rescales timestamps.
  rc = avformat_write_header(format_, nullptr);
  if (rc < 0) {
    error = "cannot write the header (" + AvError(rc) + ")";
    return false;
  }
  headerWritten_ = true;

  // The buffer size is worked out from format, width and height, so they are set before
  // av_frame_get_buffer.
  frame_->format = codec_->pix_fmt;
  frame_->width = width;
  frame_->height = height;
  frame_->colorspace = codec_->colorspace;
  frame_->color_range = codec_->color_range;
  rc = av_frame_get_buffer(frame_, 0);
  if (rc < 0) {
    error = "out of memory";
    return false;
  }
  // Equal sizes in and out: only the pixel format changes, with colour planes halved each way.
  scaler_ = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                           SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  if (!scaler_) {
    error = "cannot convert RGBA to YUV";
    return false;
  }
  return true;
}

bool ClipEncoder::AddFrame(const engine::Image& image, std::string& error) {
  if (!headerWritten_ || finished_) {
    error = "the encoder is not open";
    return false;
  }
  if (image.width != width_ || image.height != height_ || image.rgba.size() != size_t(width_) * height_ * 4) {
    error = "frame size does not match the clip";
    return false;
  }
  // The encoder may still hold the previous picture for lookahead. This gives the frame a fresh
  // buffer in that case, so that queued pictures are not overwritten.
  int rc = av_frame_make_writable(frame_);
  if (rc < 0) {
    error = "out of memory";
    return false;
  }
  const uint8_t* src[4] = {image.rgba.data(), nullptr, nullptr, nullptr};
  int srcStride[4] = {width_ * 4, 0, 0, 0};
  sws_scale(scaler_, src, srcStride, 0, height_, frame_->data, frame_->linesize);
  frame_->pts = nextPts_++;
  rc = avcodec_send_frame(codec_, frame_);
  if (rc < 0) {
    error = "the encoder refused a frame (" + AvError(rc) + ")";
    return false;
  }
  return Drain(false, error);
}

// One picture in need not mean one packet out: the encoder may hold several back and release them
// later. EAGAIN therefore ends a normal drain without error, while a flush runs until EOF.
bool ClipEncoder::Drain(bool flushing, std::string& error) {
  while (true) {
    int rc = avcodec_receive_packet(codec_, packet_);
    if (rc == AVERROR(EAGAIN) && !flushing) return true;
    if (rc == AVERROR_EOF) return true;
    if (rc < 0) {
      error = "encoding failed (" + AvError(rc) + ")";
      return false;
    }
    // Durations still count in frames here, so this has to come before the rescale.
    if (packet_->duration <= 0) packet_->duration = 1;
    // From a base of 1/30 to one of 1/1000, timestamp 3 becomes 100.
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    rc = av_interleaved_write_frame(format_, packet_);
    av_packet_unref(packet_);
    if (rc < 0) {
      error = "cannot write a packet (" + AvError(rc) + ")";
      return false;
    }
  }
}

bool ClipEncoder::Finish(std::string& error) {
  if (!headerWritten_ || finished_) {
    error = "the encoder is not open";
    return false;
  }
  // Set before anything can fail, so a failed Finish cannot be repeated and no more frames are
  // taken.
  finished_ = true;
  // A null frame tells the encoder that the input has ended, so it gives up the pictures it holds.
  int rc = avcodec_send_frame(codec_, nullptr);
  if (rc < 0) {
    error = "cannot flush the encoder (" + AvError(rc) + ")";
    return false;
  }
  if (!Drain(true, error)) return false;
  rc = av_write_trailer(format_);
  if (rc < 0) {
    error = "cannot finish the file (" + AvError(rc) + ")";
    return false;
  }
  // Also sets `pb` to null, which keeps the destructor from closing it again.
  if (!(format_->oformat->flags & AVFMT_NOFILE)) avio_closep(&format_->pb);
  return true;
}

}  // namespace introgen
