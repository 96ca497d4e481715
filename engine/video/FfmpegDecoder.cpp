/*
 * Reads, decodes, converts and queues a clip on one worker thread while the main thread peeks at
 * and takes the results. Run opens the container, publishes Ready and then works through three
 * nested lambdas: send gives a packet to the codec, drain pulls finished frames out, and emit
 * stamps, scales and pushes each one. mutex_ guards the queue, spare buffers, state, info and
 * error, while stop_ is atomic so that libav's interrupt callback can read it without the lock. A
 * full queue blocks the worker in WaitForRoom until TakeFrame makes room or the destructor sets
 * stop_.
 */
#include "engine/video/FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/resources/Texture2D.h"
#include "engine/video/FfmpegContainer.h"

namespace engine {
namespace {

std::atomic<int> g_activeWorkers{0};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScaleFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Frames past this many per second of the duration limit mean broken timestamps.
constexpr double kMaxFramesPerSecond = 240;
constexpr int kSpareBuffers = 2;

}  // namespace

int FfmpegDecoder::activeWorkers() { return g_activeWorkers.load(); }

FfmpegDecoder::~FfmpegDecoder() {
  {
    // Under the lock, so a worker between its check and its wait cannot miss it.
    std::lock_guard lock(mutex_);
    // Reaches the worker wherever it is: blocking reads see it through the interrupt callback, the
    // packet loop tests it, and a wait for room is woken by the notify below. It has to be set
    // before the join, or a worker facing a full queue would never finish.
    stop_ = true;
  }
  room_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void FfmpegDecoder::Open(const std::filesystem::path& file, const VideoLimits& limits) {
  std::lock_guard lock(mutex_);
  // A decoder is good for one clip; a second call is ignored, since assigning over a joinable
  // std::thread would terminate the process.
  if (state_ != VideoDecoderState::Idle) return;
  state_ = VideoDecoderState::Opening;
  // Counted before the thread starts, so activeWorkers() includes this worker as soon as Open
  // returns. The worker takes itself off after Run, whichever way Run ended.
  ++g_activeWorkers;
  worker_ = std::thread([this, file, limits] {
    Run(file, limits);
    --g_activeWorkers;
  });
}

VideoDecoderState FfmpegDecoder::Poll() {
  std::lock_guard lock(mutex_);
  return state_;
}

VideoInfo FfmpegDecoder::info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

std::string FfmpegDecoder::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

bool FfmpegDecoder::PeekFrame(double& timeSeconds) {
  std::lock_guard lock(mutex_);
  // After a failure the state alone is enough to stop the player from seeing frames.
  if (state_ != VideoDecoderState::Ready || queue_.empty()) return false;
  timeSeconds = queue_.front().time;
  return true;
}

void FfmpegDecoder::TakeFrame(Texture2D* target) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != VideoDecoderState::Ready || queue_.empty()) return;
    Frame frame = std::move(queue_.front());
    queue_.pop_front();
    if (target) {
      target->image.width = info_.width;
      target->image.height = info_.height;
      // The texture takes the decoded buffer; its old one goes back to the worker.
      std::swap(target->image.rgba, frame.rgba);
    }
    // With a target this is the texture's previous buffer, without one the dropped frame's own.
    // Beyond kSpareBuffers the buffer is freed when frame goes out of scope.
    if (int(spare_.size()) < kSpareBuffers) spare_.push_back(std::move(frame.rgba));
  }
  // One waiter at most exists, the worker, so notify_one is enough. The lock is already released,
  // so the worker can go on at once.
  room_.notify_one();
  if (target) target->MarkChanged();
}

bool FfmpegDecoder::ended() {
  std::lock_guard lock(mutex_);
  return state_ == VideoDecoderState::Ready && decodeDone_ && queue_.empty();
}

bool FfmpegDecoder::WaitForRoom() {
  std::unique_lock lock(mutex_);
  // Only the worker adds frames, so room found here is still there when it calls Push later, even
  // though the lock is dropped in between.
  room_.wait(lock, [this] { return stop_ || int(queue_.size()) < kQueueFrames; });
  return !stop_;
}

std::vector<uint8_t> FfmpegDecoder::TakeBuffer() {
  std::lock_guard lock(mutex_);
  // An empty vector is a valid answer: emit resizes whatever it gets, so this only costs an
  // allocation.
  if (spare_.empty()) return {};
  std::vector<uint8_t> buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

void FfmpegDecoder::Push(double time, std::vector<uint8_t> rgba) {
  std::lock_guard lock(mutex_);
  if (state_ != VideoDecoderState::Ready) return;
  queue_.push_back(Frame{time, std::move(rgba)});
}

void FfmpegDecoder::Fail(std::string message) {
  std::lock_guard lock(mutex_);
  // The first failure wins, so a later one cannot replace the message that explains the cause.
  // Frames still queued are thrown away rather than played out.
  if (state_ == VideoDecoderState::Failed) return;
  state_ = VideoDecoderState::Failed;
  error_ = std::move(message);
  queue_.clear();
}

void FfmpegDecoder::Run(std::filesystem::path file, VideoLimits limits) {
  FfmpegContainer container;
  std::string error;
  if (!container.Open(
          file, limits, true, [this] { return stop_.load(); }, error)) {
    // A stop makes the interrupted open fail as well, and that is not the clip's fault, so it is
    // not reported.
    if (!stop_) Fail(error);
    return;
  }
  AVFormatContext* format = container.format();
  const int streamIndex = container.streamIndex();
  AVStream* stream = format->streams[streamIndex];
  const VideoInfo header = container.info();

  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  std::unique_ptr<AVCodecContext, CodecFree> codecContext(avcodec_alloc_context3(codec));
  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  if (!codecContext || !packet || !frame) return Fail("out of memory");
  int rc = avcodec_parameters_to_context(codecContext.get(), stream->codecpar);
  if (rc < 0) return Fail("bad codec parameters (" + AvError(rc) + ")");
  // One thread: this worker already runs beside the game.
  codecContext->thread_count = 1;
  // Tells the codec the unit of the packet timestamps, which it uses when working out frame
  // timestamps.
  codecContext->pkt_timebase = stream->time_base;
  rc = avcodec_open2(codecContext.get(), codec, nullptr);
  if (rc < 0) return Fail("cannot open the decoder (" + AvError(rc) + ")");

  {
    // info_ and state_ change under one lock, so whoever sees Ready from Poll also gets a filled
    // info().
    std::lock_guard lock(mutex_);
    info_ = header;
    state_ = VideoDecoderState::Ready;
  }

  const int width = header.width;
  const int height = header.height;
  const double frameStep = header.frameRate > 0 ? 1.0 / header.frameRate : 1.0 / 30.0;
  const double timeBase = av_q2d(stream->time_base);
  // With the default limit of 300 s this is 300 x 240 + 1 = 72001 frames. It ends clips whose
  // timestamps stand still, which the time limit alone would never catch.
  const int64_t maxFrames = int64_t(limits.maxDuration * kMaxFramesPerSecond) + 1;
  std::unique_ptr<SwsContext, ScaleFree> scaler;
  int64_t firstPts = AV_NOPTS_VALUE;
  double lastTime = -1;
  int64_t frames = 0;

  // Converts and queues the decoded frame; false (after Fail when it is the clip's
  // fault) to stop.
  auto emit = [&]() -> bool {
    AVFrame* f = frame.get();
    if (f->width <= 0 || f->height <= 0 || f->width > limits.maxWidth || f->height > limits.maxHeight) {
      Fail("a frame has a bad size (" + std::to_string(f->width) + "x" + std::to_string(f->height) + ")");
      return false;
    }
    double time;
    int64_t pts = f->best_effort_timestamp;
    // A frame without a timestamp is placed one step after the previous one: after 1.0 s at 30 fps
    // it gets 1.033 s.
    if (pts == AV_NOPTS_VALUE) {
      time = lastTime < 0 ? 0 : lastTime + frameStep;
    } else {
      // Times are relative to the first stamped frame, so a clip starting at tick 40 with a time
      // base of 1/1000 s still begins at 0, and tick 73 becomes 0.033 s.
      if (firstPts == AV_NOPTS_VALUE) firstPts = pts;
      time = double(pts - firstPts) * timeBase;
    }
    // Keeps queue times from running backwards, which PeekFrame's callers rely on; a frame stamped
    // earlier than its predecessor is given the predecessor's time.
    if (!std::isfinite(time) || time < lastTime) time = lastTime < 0 ? 0 : lastTime;
    if (time > limits.maxDuration || ++frames > maxFrames) {
      Fail("the clip runs longer than the limit of " + std::to_string(limits.maxDuration) + " s");
      return false;
    }
    // A size change mid-stream is scaled back to the size the player was told.
    scaler.reset(sws_getCachedContext(scaler.release(), f->width, f->height, AVPixelFormat(f->format), width, height,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    // sws_getCachedContext reuses the context it is given or frees it and makes another, which is
    // why ownership was released to it first. Null means no conversion exists for this format.
    if (!scaler) {
      Fail(std::string("cannot convert frames of pixel format ") +
           (av_get_pix_fmt_name(AVPixelFormat(f->format)) ? av_get_pix_fmt_name(AVPixelFormat(f->format)) : "?"));
      return false;
    }
    int colorspace = f->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : int(f->colorspace);
    // Uses the matrix and range the frame declares, so colours are not shifted, and writes
    // full-range RGBA. The last three values are neutral: brightness 0, contrast and saturation
    // 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(colorspace), f->color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    // Waiting comes before TakeBuffer so that a buffer handed back by the TakeFrame that made room
    // can be reused. The scaling then runs without the lock and does not hold up the main thread.
    if (!WaitForRoom()) return false;
    std::vector<uint8_t> rgba = TakeBuffer();
    rgba.resize(size_t(width) * size_t(height) * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {width * 4, 0, 0, 0};
    sws_scale(scaler.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
    lastTime = time;
    Push(time, std::move(rgba));
    return true;
  };
  // Takes every frame the decoder has ready; false to stop.
  auto drain = [&]() -> bool {
    while (true) {
      int r = avcodec_receive_frame(codecContext.get(), frame.get());
      // EAGAIN means the codec wants more input and EOF that it is fully flushed; both are normal
      // ends of a drain.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        Fail("damaged frame data (" + AvError(r) + ")");
        return false;
      }
      bool keepGoing = emit();
      av_frame_unref(frame.get());
      if (!keepGoing) return false;
    }
  };
  auto send = [&](const AVPacket* p) -> bool {
    while (true) {
      int r = avcodec_send_packet(codecContext.get(), p);
      // The codec refuses the packet until its output is collected. The packet was not consumed,
      // so it is sent again after draining.
      if (r == AVERROR(EAGAIN)) {
        if (!drain()) return false;
        continue;
      }
      if (r < 0 && r != AVERROR_EOF) {
        Fail("damaged frame data (" + AvError(r) + ")");
        return false;
      }
      return drain();
    }
  };

  while (!stop_) {
    rc = av_read_frame(format, packet.get());
    if (rc == AVERROR_EOF) break;
    if (rc < 0) {
      if (!stop_) Fail("cannot read the clip (" + AvError(rc) + ")");
      return;
    }
    // Audio and other streams are read past without being decoded.
    bool ours = packet->stream_index == streamIndex;
    bool ok = !ours || send(packet.get());
    av_packet_unref(packet.get());
    if (!ok) return;
  }
  // A null packet starts the flush, which releases frames the codec held back, for example for
  // reordering. stop_ is tested again because a stop during the flush would otherwise make the
  // clip look truncated below.
  if (stop_ || !send(nullptr) || stop_) return;

  if (frames == 0) return Fail("the clip has no video frames");
  // The last frame is assumed to last one step. At 30 fps the margin below is 0.1 s, so a 10 s
  // header accepts an end at 9.95 s but not at 9.8 s; at 10 fps the margin grows to 0.2 s.
  double end = lastTime + frameStep;
  // A download cut short still has its header; its frames stop early.
  if (header.duration > 0 && end + std::max(0.1, 2 * frameStep) < header.duration)
    return Fail("the clip is truncated: its frames end at " + std::to_string(end) + " s of " +
                std::to_string(header.duration) + " s");
  std::lock_guard lock(mutex_);
  if (state_ != VideoDecoderState::Ready) return;
  decodeDone_ = true;
  // A clip without a header duration gets the measured one, and the frame count becomes exact.
  // ended() still waits until the queue is empty.
  if (info_.duration <= 0) info_.duration = end;
  info_.frameCount = frames;
}

}  // namespace engine
