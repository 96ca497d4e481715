/*
 * Turns in-memory WAV or Ogg files into clips of interleaved float samples in -1..1, using FFmpeg.
 * The two public decoders check the file's signature and hand over to Decode, which lets the
 * demuxer pull bytes through the ReadPacket and SeekPacket callbacks, vets the stream's codec and
 * format, and then appends decoded frames under a byte budget and a length limit. StreamDecode
 * frees the FFmpeg objects on each way out, and the output clip is written only after the whole
 * stream has decoded. RegisterLoader connects the decoders to the resource system, where a path
 * without extension is looked up.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/video/FfmpegContainer.h"

namespace engine {
namespace {

// Float files may hold NaN, infinities or values beyond full scale. Non-finite values become
// silence, since clamping alone would let NaN through, and the rest is limited: 1.5 becomes 1.0.
float Clean(double v) {
  if (!std::isfinite(v)) return 0;
  return float(std::clamp(v, -1.0, 1.0));
}

// Both bounds are inclusive. Decode applies this to the container's header and again to the first
// decoded frame, because the decoder reports its own values.
bool CheckFormat(int channels, int frequency, std::string& error) {
  if (channels < 1 || channels > AudioClip::kMaxChannels) {
    error = "unsupported channel count " + std::to_string(channels);
    return false;
  }
  if (frequency < AudioClip::kMinFrequency || frequency > AudioClip::kMaxFrequency) {
    error = "unsupported sample rate " + std::to_string(frequency);
    return false;
  }
  return true;
}

// Limit in frames, one sample per channel each, so it does not depend on the channel count; a
// fraction of a frame is cut off.
size_t MaxFrames(int frequency) { return size_t(AudioClip::kMaxSeconds * frequency); }

// Reads the whole in-memory file for the demuxer.
struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

// FFmpeg read callback. It may return less than asked: with 10 bytes left and n = 4096 it gives
// 10, and the next call reports the end through AVERROR_EOF, as FFmpeg expects instead of 0.
int ReadPacket(void* opaque, uint8_t* buf, int n) {
  auto* r = static_cast<MemoryReader*>(opaque);
  size_t left = r->size - r->pos;
  if (left == 0) return AVERROR_EOF;
  size_t take = std::min(left, size_t(std::max(n, 0)));
  std::memcpy(buf, r->data + r->pos, take);
  r->pos += take;
  return int(take);
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(opaque);
  // AVSEEK_SIZE is a question, not a move: it returns the total size and leaves the position
  // alone.
  if (whence & AVSEEK_SIZE) return int64_t(r->size);
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = int64_t(r->pos); break;
    case SEEK_END: base = int64_t(r->size); break;
    default: return -1;
  }
  // Bounding the offset first keeps base + offset from overflowing. With size 100 and pos 40,
  // SEEK_CUR by -50 passes here but gives -10 and is refused below, with pos unchanged. Seeking
  // exactly to the end is allowed.
  if (offset > int64_t(r->size) || offset < -int64_t(r->size)) return -1;
  int64_t to = base + offset;
  if (to < 0 || to > int64_t(r->size)) return -1;
  r->pos = size_t(to);
  return to;
}

// Owns everything one decode allocates.
struct StreamDecode {
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  ~StreamDecode() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    // With custom I/O, closing the format leaves the I/O context to us, and avio_context_free does
    // not free its buffer. The buffer is taken from io because FFmpeg may have replaced the one
    // first allocated.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, text, sizeof text);
  return text;
}

// Whole MiB where it divides evenly, else KiB rounded down: 48 << 20 bytes gives "48 MiB", one and
// a half MiB gives "1536 KiB".
std::string Size(size_t bytes) {
  if (bytes % (size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes >> 10) + " KiB";
}

// The containers a clip may come in and what may be inside.
struct Container {
  // Short name under which FFmpeg registers the demuxer, as av_find_input_format expects it.
  const char* demuxer;
  const char* what;  // in error texts
  bool pcm;          // plain samples: the header's sample size and block size must agree
};
constexpr Container kWav{"wav", "WAV", true};
constexpr Container kOgg{"ogg", "Ogg", false};

// A WAV file can also wrap compressed codecs. Only plain little-endian samples pass, which is what
// allows Decode to skip stream probing for WAV.
bool AllowedCodec(const Container& c, AVCodecID id) {
  if (c.pcm) {
    switch (id) {
      case AV_CODEC_ID_PCM_U8:
      case AV_CODEC_ID_PCM_S16LE:
      case AV_CODEC_ID_PCM_S24LE:
      case AV_CODEC_ID_PCM_S32LE:
      case AV_CODEC_ID_PCM_F32LE:
      case AV_CODEC_ID_PCM_F64LE: return true;
      default: return false;
    }
  }
  return id == AV_CODEC_ID_VORBIS || id == AV_CODEC_ID_OPUS || id == AV_CODEC_ID_FLAC;
}

// Appends one decoded frame as interleaved floats; the budget is checked before the
// samples grow, and the vector grows geometrically so a whole decode stays linear.
bool AppendFrame(const AVFrame* f, int channels, size_t maxSamples, std::vector<float>& out, std::string& error) {
  const size_t n = size_t(std::max(f->nb_samples, 0));
  // The packed twin of a planar format names the same sample type, so one switch serves both
  // layouts.
  const AVSampleFormat packed = av_get_packed_sample_fmt(AVSampleFormat(f->format));
  switch (packed) {
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_U8: break;
    default: error = "unsupported decoded sample format"; return false;
  }
  const size_t add = n * size_t(channels);
  // out.size() never exceeds maxSamples, because each append passes this test, so the subtraction
  // cannot wrap.
  if (add > maxSamples - out.size()) {
    error = std::string(AudioClip::kTooLargeError) + Size(maxSamples * sizeof(float));
    return false;
  }
  const bool planar = av_sample_fmt_is_planar(AVSampleFormat(f->format));
  size_t at = out.size();
  out.resize(at + add);
  float* dst = out.data() + at;
  for (int ch = 0; ch < channels; ++ch) {
    // Planar audio has one plane per channel, packed audio has all channels in plane 0. For
    // stereo, channel 1, frame 3, planar reads index 3 of plane 1 and packed reads index 7 of
    // plane 0; both land in dst[7].
    const uint8_t* p = f->extended_data[planar ? ch : 0];
    const size_t stride = planar ? 1 : size_t(channels);
    const size_t first = planar ? 0 : size_t(ch);
    for (size_t i = 0; i < n; ++i) {
      const size_t index = first + i * stride;
      double v = 0;
      switch (packed) {
        case AV_SAMPLE_FMT_FLT: v = reinterpret_cast<const float*>(p)[index]; break;
        case AV_SAMPLE_FMT_DBL: v = reinterpret_cast<const double*>(p)[index]; break;
        // Dividing by the magnitude of the most negative value maps -32768 to exactly -1 and 32767
        // to just under 1. 24-bit WAV samples arrive as S32, scaled up by the decoder.
        case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(p)[index] / 32768.0; break;
        case AV_SAMPLE_FMT_S32: v = reinterpret_cast<const int32_t*>(p)[index] / 2147483648.0; break;
        // Only U8 gets here, as the switch above refused the rest. It is unsigned with silence at
        // 128, so 0 becomes -1 and 128 becomes 0.
        default: v = (p[index] - 128) / 128.0; break;
      }
      dst[i * size_t(channels) + size_t(ch)] = Clean(v);
    }
  }
  return true;
}

bool Decode(const Container& c, std::string_view bytes, AudioClip& out, std::string& error, size_t maxBytes) {
  FfmpegContainer::RouteLibraryLogs();
  // A caller can lower the budget but not raise it above kMaxDecodedBytes. It counts samples of
  // all channels together: 48 MiB would be 12582912 floats.
  const size_t maxSamples = std::min(maxBytes, AudioClip::kMaxDecodedBytes) / sizeof(float);
  // Declared before d so that it is destroyed after it: the I/O context keeps a pointer to this
  // reader.
  MemoryReader reader{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  StreamDecode d;
  constexpr int kIoBuffer = 4096;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  if (!buffer) {
    error = "out of memory";
    return false;
  }
  d.io = avio_alloc_context(buffer, kIoBuffer, 0, &reader, ReadPacket, nullptr, SeekPacket);
  if (!d.io) {
    // The I/O context takes over the buffer only when its creation succeeds, so here it must be
    // freed by hand.
    av_free(buffer);
    error = "out of memory";
    return false;
  }
  d.format = avformat_alloc_context();
  if (!d.format) {
    error = "out of memory";
    return false;
  }
  d.format->pb = d.io;
  d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  const std::string unreadable = std::string("cannot read the ") + c.what + " stream: ";
  // Only the named demuxer may look at the bytes.
  const AVInputFormat* demuxer = av_find_input_format(c.demuxer);
  if (!demuxer) {
    error = std::string("this build cannot read ") + c.what;
    // The context was never opened, so it is freed directly and the pointer cleared; the
    // destructor then finds nothing to close.
    avformat_free_context(d.format);
    d.format = nullptr;
    return false;
  }
  if (int rc = avformat_open_input(&d.format, nullptr, demuxer, nullptr); rc < 0) {
    error = unreadable + AvError(rc);
    return false;  // avformat_open_input freed the context
  }
  // Plain samples are described by the header alone.
  if (!c.pcm)
    if (int rc = avformat_find_stream_info(d.format, nullptr); rc < 0) {
      error = unreadable + AvError(rc);
      return false;
    }
  int stream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (stream < 0) {
    // A stream without channels is not offered as the best one; say what is wrong with it.
    for (unsigned i = 0; i < d.format->nb_streams; ++i)
      if (const AVCodecParameters* p = d.format->streams[i]->codecpar; p->codec_type == AVMEDIA_TYPE_AUDIO)
        if (!CheckFormat(p->ch_layout.nb_channels, p->sample_rate, error)) return false;
    error = "no audio stream";
    return false;
  }
  const AVCodecParameters* par = d.format->streams[stream]->codecpar;
  if (!AllowedCodec(c, par->codec_id)) {
    error = std::string("unsupported encoding in the ") + c.what + " stream (" + avcodec_get_name(par->codec_id) +
            ", " + std::to_string(par->bits_per_coded_sample) + " bits)";
    return false;
  }
  if (!CheckFormat(par->ch_layout.nb_channels, par->sample_rate, error)) return false;
  if (c.pcm) {
    // The codec fixes the sample width, and the header must agree: for 16-bit stereo the block
    // size has to be 16 / 8 * 2 = 4 bytes.
    const int bits = av_get_bits_per_sample(par->codec_id);
    if (par->bits_per_coded_sample != bits) {
      error = "unsupported encoding (" + std::to_string(par->bits_per_coded_sample) + " bits)";
      return false;
    }
    if (par->block_align != bits / 8 * par->ch_layout.nb_channels) {
      error = "inconsistent block size";
      return false;
    }
  }
  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  if (!decoder) {
    error = std::string("no decoder for the ") + c.what + " stream";
    return false;
  }
  d.codec = avcodec_alloc_context3(decoder);
  d.packet = av_packet_alloc();
  d.frame = av_frame_alloc();
  // One test is enough, since the destructor frees whichever of the three were created.
  if (!d.codec || !d.packet || !d.frame) {
    error = "out of memory";
    return false;
  }
  if (avcodec_parameters_to_context(d.codec, par) < 0 || avcodec_open2(d.codec, decoder, nullptr) < 0) {
    error = "cannot start the decoder";
    return false;
  }

  int channels = 0, frequency = 0;
  std::vector<float> samples;
  // Takes out every frame the decoder has ready. Needing more input (EAGAIN) and being fully
  // flushed (EOF) both count as success; on false, error is set.
  auto drain = [&]() -> bool {
    while (true) {
      int rc = avcodec_receive_frame(d.codec, d.frame);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) {
        error = "decode failed: " + AvError(rc);
        return false;
      }
      int ch = d.frame->ch_layout.nb_channels;
      // Zero channels means no frame has been seen yet. The first frame fixes the format, and its
      // check also guarantees a non-zero divisor for the length test below.
      if (channels == 0) {
        channels = ch;
        frequency = d.frame->sample_rate;
        if (!CheckFormat(channels, frequency, error)) return false;
      } else if (ch != channels || d.frame->sample_rate != frequency) {
        error = "the stream changes its format midway";
        return false;
      }
      bool ok = AppendFrame(d.frame, channels, maxSamples, samples, error);
      // The result is kept in ok so that the frame's buffers are released on success and failure
      // alike.
      av_frame_unref(d.frame);
      if (!ok) return false;
      // Samples are interleaved, so 96000 of them in stereo are 48000 frames, one second at 48
      // kHz. A clip of exactly the maximum length passes.
      if (samples.size() / size_t(channels) > MaxFrames(frequency)) {
        error = "longer than " + std::to_string(int(AudioClip::kMaxSeconds)) + " s";
        return false;
      }
    }
  };
  while (true) {
    int rc = av_read_frame(d.format, d.packet);
    if (rc == AVERROR_EOF) break;
    if (rc < 0) {
      error = unreadable + AvError(rc);
      return false;
    }
    // Packets of other streams are dropped unsent; rc then still holds the successful read.
    if (d.packet->stream_index == stream) rc = avcodec_send_packet(d.codec, d.packet);
    av_packet_unref(d.packet);
    if (rc < 0 && rc != AVERROR(EAGAIN)) {
      error = "decode failed: " + AvError(rc);
      return false;
    }
    if (!drain()) return false;
  }
  // An empty packet marks the end of input, making the decoder give up frames it still holds back.
  // Without it the end of a clip could be lost.
  avcodec_send_packet(d.codec, nullptr);
  if (!drain()) return false;
  if (channels == 0) {
    error = "the stream holds no sound";
    return false;
  }
  // The first write to out: a failed decode leaves the caller's clip as it was.
  out.frequency = frequency;
  out.channels = channels;
  out.samples = std::move(samples);
  return true;
}

}  // namespace

// Wraps samples already in memory. Nothing is checked here, so the caller answers for interleaved
// order, value range and a matching format.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->frequency = frequency;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

bool AudioClip::DecodeWav(std::string_view bytes, AudioClip& out, std::string& error, size_t maxDecodedBytes) {
  // The size test must come first, since substr(8, 4) throws on fewer than 8 bytes. Bytes 4 to 7
  // hold the RIFF length and are not compared.
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a RIFF/WAVE file";
    return false;
  }
  return Decode(kWav, bytes, out, error, maxDecodedBytes);
}

bool AudioClip::DecodeOgg(std::string_view bytes, AudioClip& out, std::string& error, size_t maxDecodedBytes) {
  if (bytes.size() < 4 || bytes.substr(0, 4) != "OggS") {
    error = "not an Ogg file";
    return false;
  }
  return Decode(kOgg, bytes, out, error, maxDecodedBytes);
}

void AudioClip::RegisterLoader(Resources& resources) {
  resources.RegisterLoader<AudioClip>([](Resources& r, const std::string& path) -> std::shared_ptr<Asset> {
    // A .wav wins over an .ogg of the same path. Once a file is found its result is final: a .wav
    // that cannot be read or decoded gives null without trying the .ogg.
    for (const char* ext : {".wav", ".ogg"}) {
      auto file = r.FindFile(path, ext);
      if (!file) continue;
      std::string bytes, error;
      if (!ReadFileLimited(*file, kMaxFileBytes, bytes, &error)) {
        Log::Error("AudioClip: cannot read " + file->string() + ": " + error);
        return nullptr;
      }
      auto clip = std::make_shared<AudioClip>();
      bool ok = std::string_view(ext) == ".wav" ? DecodeWav(bytes, *clip, error) : DecodeOgg(bytes, *clip, error);
      if (!ok) {
        Log::Error("AudioClip: " + file->string() + ": " + error);
        return nullptr;
      }
      return clip;
    }
    // Neither file exists; this returns null without logging.
    return nullptr;
  });
}

}  // namespace engine
