/*
 * Turns WAV and Ogg bytes into interleaved float samples and registers the loader that finds such
 * files for a resource path. The WAV decoder walks the RIFF chunks itself, while the Ogg decoder
 * feeds FFmpeg from memory through ReadPacket and SeekPacket and collects its frames with
 * AppendFrame. Both share the limits in CheckFormat and MaxFrames and pass every sample through
 * Clean. Each builds its samples in a local vector and fills the clip only after the last check,
 * so a failed decode leaves the caller's clip as it was.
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

namespace engine {
namespace {

// Assembles the value byte by byte in little-endian order, which works at unaligned positions and
// on any host: 44 AC 00 00 gives 44100. The caller must have checked that four bytes are there.
uint32_t U32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Float input can hold NaN, infinities or values beyond full scale; the first two become silence
// and the rest is clamped, which keeps the [-1, 1] rule for samples.
float Clean(double v) {
  if (!std::isfinite(v)) return 0;
  return float(std::clamp(v, -1.0, 1.0));
}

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

// Frames, not samples: at 44100 Hz the 600 second limit gives 26460000 frames, whatever the
// channel count.
size_t MaxFrames(int frequency) { return size_t(AudioClip::kMaxSeconds * frequency); }

// Reads the whole in-memory file for the demuxer.
struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

// FFmpeg read callback: copies at most n bytes and advances the position. The end must be reported
// as AVERROR_EOF, since a return of 0 is not an end mark for FFmpeg.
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
  // This request only asks for the total size and must not move the position.
  if (whence & AVSEEK_SIZE) return int64_t(r->size);
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = int64_t(r->pos); break;
    case SEEK_END: base = int64_t(r->size); break;
    default: return -1;
  }
  int64_t to = base + offset;
  // Seeking exactly to the end is allowed, and the next read then reports the end. Keeping pos
  // within size is what stops the subtraction in ReadPacket from wrapping around.
  if (to < 0 || to > int64_t(r->size)) return -1;
  r->pos = size_t(to);
  return to;
}

// Owns everything the Vorbis decode allocates.
struct OggDecode {
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // The codec and demuxer go before the I/O context they may still use. The buffer is freed
  // through io because FFmpeg may have replaced the one first handed over, and avio_context_free
  // does not release it. The FFmpeg free functions used here accept null, so a decode that stopped
  // halfway is cleaned up too.
  ~OggDecode() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, text, sizeof text);
  return text;
}

// Appends one decoded frame as interleaved floats.
bool AppendFrame(const AVFrame* f, int channels, std::vector<float>& out, std::string& error) {
  const int n = f->nb_samples;
  auto planar = av_sample_fmt_is_planar(AVSampleFormat(f->format));
  auto sample = [&](int ch, int i) -> double {
    // Planar formats keep one plane per channel, packed ones interleave everything in plane 0: in
    // packed stereo, frame 3 of channel 1 is at index 3 * 2 + 1 = 7.
    int plane = planar ? ch : 0;
    int index = planar ? i : i * channels + ch;
    const uint8_t* p = f->extended_data[plane];
    switch (av_get_packed_sample_fmt(AVSampleFormat(f->format))) {
      case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(p)[index];
      case AV_SAMPLE_FMT_DBL: return reinterpret_cast<const double*>(p)[index];
      case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(p)[index] / 32768.0;
      case AV_SAMPLE_FMT_S32: return reinterpret_cast<const int32_t*>(p)[index] / 2147483648.0;
      case AV_SAMPLE_FMT_U8: return (reinterpret_cast<const uint8_t*>(p)[index] - 128) / 128.0;
      default: return 0;
    }
  };
  // Checked before anything is appended, because the lambda above would turn an unknown format
  // into silence instead of an error.
  switch (av_get_packed_sample_fmt(AVSampleFormat(f->format))) {
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_U8: break;
    default: error = "unsupported decoded sample format"; return false;
  }
  out.reserve(out.size() + size_t(n) * size_t(channels));
  for (int i = 0; i < n; ++i)
    for (int ch = 0; ch < channels; ++ch) out.push_back(Clean(sample(ch, i)));
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->frequency = frequency;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

bool AudioClip::DecodeWav(std::string_view bytes, AudioClip& out, std::string& error) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  // The header is 12 bytes: "RIFF", a 32-bit size and "WAVE". The size field is ignored; the chunk
  // walk goes by the real number of bytes.
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  // A format of -1 means no format chunk was seen, which a 16-bit tag read from the file can never
  // equal.
  int format = -1, channels = 0, frequency = 0, blockAlign = 0, bits = 0;
  const unsigned char* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const unsigned char* id = p + pos;
    size_t chunk = U32(p + pos + 4);
    pos += 8;
    size_t avail = size - pos;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      // The fields read below span 16 bytes, so the chunk must both declare them and really
      // contain them.
      if (chunk < 16 || chunk > avail) {
        error = "truncated format chunk";
        return false;
      }
      const unsigned char* f = p + pos;
      format = U16(f);
      channels = U16(f + 2);
      frequency = int(U32(f + 4));
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == 0xFFFE) {  // extensible: the sub-format's first two bytes are the real tag
        // The sub-format is a 16-byte identifier at offset 24, hence the minimum of 40 bytes.
        if (chunk < 40) {
          error = "truncated extensible format chunk";
          return false;
        }
        format = U16(f + 24);
      }
    } else if (std::memcmp(id, "data", 4) == 0) {
      // Streaming writers leave the size too large (0xFFFFFFFF); take what is there.
      data = p + pos;
      dataSize = std::min(chunk, avail);
    }
    // Compared before adding, so an oversized chunk ends the walk instead of pushing pos past the
    // data.
    if (chunk > avail) break;
    // RIFF chunks are padded to an even length: a 5-byte chunk is followed by one filler byte, so
    // pos moves by 6.
    pos += chunk + (chunk & 1);
  }
  if (format < 0) {
    error = "no format chunk";
    return false;
  }
  if (!data) {
    error = "no data chunk";
    return false;
  }
  if (!CheckFormat(channels, frequency, error)) return false;
  // Tag 1 is integer PCM and tag 3 is IEEE float; each is accepted only with the bit depths that
  // the conversion loop handles.
  bool isFloat = format == 3;
  if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
      !(isFloat && (bits == 32 || bits == 64))) {
    error = "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)";
    return false;
  }
  const int bytesPerSample = bits / 8;
  // Samples are read as tightly packed, so 16-bit stereo must have blocks of 4 bytes. With the
  // channel and bit checks passed, this also rules out a zero divisor below.
  if (blockAlign != bytesPerSample * channels) {
    error = "inconsistent block size";
    return false;
  }
  // The division drops an incomplete last frame: 10 bytes with 4-byte blocks give 2 frames.
  size_t frames = dataSize / size_t(blockAlign);
  if (frames > MaxFrames(frequency)) {
    error = "longer than " + std::to_string(int(kMaxSeconds)) + " s";
    return false;
  }
  std::vector<float> samples(frames * size_t(channels));
  for (size_t i = 0; i < samples.size(); ++i) {
    const unsigned char* s = data + i * size_t(bytesPerSample);
    double v = 0;
    if (isFloat && bits == 32) {
      float f;
      std::memcpy(&f, s, 4);
      v = f;
    } else if (isFloat) {
      double d;
      std::memcpy(&d, s, 8);
      v = d;
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, unlike the wider signed ones: 0
      // becomes -1 and 192 becomes 0.5.
      v = (int(s[0]) - 128) / 128.0;
    } else if (bits == 16) {
      v = int16_t(U16(s)) / 32768.0;
    } else if (bits == 24) {
      // The three bytes go into the top of a 32-bit word and are shifted back down, which extends
      // the sign: FF FF FF becomes 0xFFFFFF00 and then -1.
      int32_t x = int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24) >> 8;
      v = x / 8388608.0;
    } else {
      v = int32_t(U32(s)) / 2147483648.0;
    }
    samples[i] = Clean(v);
  }
  out.frequency = frequency;
  out.channels = channels;
  out.samples = std::move(samples);
  return true;
}

bool AudioClip::DecodeOgg(std::string_view bytes, AudioClip& out, std::string& error) {
  if (bytes.size() < 4 || bytes.substr(0, 4) != "OggS") {
    error = "not an Ogg file";
    return false;
  }
  // The reader points into the caller's bytes without copying them. It is declared before d so
  // that it outlives the FFmpeg objects that hold its address.
  MemoryReader reader{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  OggDecode d;
  constexpr int kIoBuffer = 4096;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  if (!buffer) {
    error = "out of memory";
    return false;
  }
  d.io = avio_alloc_context(buffer, kIoBuffer, 0, &reader, ReadPacket, nullptr, SeekPacket);
  // Until the I/O context exists nothing else owns the buffer, so it has to be freed by hand here.
  if (!d.io) {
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
  // Marks the I/O context as ours, so closing the input leaves it for ~OggDecode to free.
  d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only the Ogg demuxer may look at the bytes.
  const AVInputFormat* ogg = av_find_input_format("ogg");
  if (!ogg) {
    error = "this build has no Ogg support";
    // The input was never opened, so the context is freed directly; the null keeps the destructor
    // from touching it again.
    avformat_free_context(d.format);
    d.format = nullptr;
    return false;
  }
  if (int rc = avformat_open_input(&d.format, nullptr, ogg, nullptr); rc < 0) {
    error = "cannot read the Ogg stream: " + AvError(rc);
    return false;  // avformat_open_input freed the context
  }
  if (int rc = avformat_find_stream_info(d.format, nullptr); rc < 0) {
    error = "cannot read the Ogg stream: " + AvError(rc);
    return false;
  }
  int stream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (stream < 0) {
    error = "no audio stream";
    return false;
  }
  const AVCodecParameters* par = d.format->streams[stream]->codecpar;
  if (par->codec_id != AV_CODEC_ID_VORBIS && par->codec_id != AV_CODEC_ID_OPUS && par->codec_id != AV_CODEC_ID_FLAC) {
    error = "unsupported codec in the Ogg stream";
    return false;
  }
  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  if (!decoder) {
    error = "no decoder for the Ogg stream";
    return false;
  }
  d.codec = avcodec_alloc_context3(decoder);
  d.packet = av_packet_alloc();
  d.frame = av_frame_alloc();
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
  // Takes every frame the decoder has ready. EAGAIN (it wants more input) and EOF (it is flushed)
  // both count as success; false means that error is set.
  auto drain = [&]() -> bool {
    while (true) {
      int rc = avcodec_receive_frame(d.codec, d.frame);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) {
        error = "decode failed: " + AvError(rc);
        return false;
      }
      int ch = d.frame->ch_layout.nb_channels;
      // The first frame, not the container header, fixes the format. Later frames must match it,
      // since one sample vector can hold only one channel layout and rate.
      if (channels == 0) {
        channels = ch;
        frequency = d.frame->sample_rate;
        if (!CheckFormat(channels, frequency, error)) return false;
      } else if (ch != channels || d.frame->sample_rate != frequency) {
        error = "the stream changes its format midway";
        return false;
      }
      bool ok = AppendFrame(d.frame, channels, samples, error);
      av_frame_unref(d.frame);
      if (!ok) return false;
      // Tested after each frame, so an overlong stream is refused early instead of being decoded
      // to memory in full.
      if (samples.size() / size_t(channels) > MaxFrames(frequency)) {
        error = "longer than " + std::to_string(int(kMaxSeconds)) + " s";
        return false;
      }
    }
  };
  while (true) {
    int rc = av_read_frame(d.format, d.packet);
    if (rc == AVERROR_EOF) break;
    if (rc < 0) {
      error = "cannot read the Ogg stream: " + AvError(rc);
      return false;
    }
    // Packets of other streams are skipped, and rc then keeps the success value of the read. The
    // packet is released in either case before the result is examined.
    if (d.packet->stream_index == stream) rc = avcodec_send_packet(d.codec, d.packet);
    av_packet_unref(d.packet);
    if (rc < 0 && rc != AVERROR(EAGAIN)) {
      error = "decode failed: " + AvError(rc);
      return false;
    }
    if (!drain()) return false;
  }
  // A null packet tells the decoder that the input is over, so the last drain also gets the frames
  // it was holding back.
  avcodec_send_packet(d.codec, nullptr);
  if (!drain()) return false;
  if (channels == 0) {
    error = "the stream holds no sound";
    return false;
  }
  out.frequency = frequency;
  out.channels = channels;
  out.samples = std::move(samples);
  return true;
}

void AudioClip::RegisterLoader(Resources& resources) {
  resources.RegisterLoader<AudioClip>([](Resources& r, const std::string& path) -> std::shared_ptr<Asset> {
    // The order gives .wav priority. A .wav that exists but cannot be read or decoded ends the
    // search with null; the .ogg is tried only when there is no .wav.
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
    return nullptr;
  });
}

}  // namespace engine
