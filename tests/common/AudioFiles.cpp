/*
 * Builds Ogg and WAV files as byte strings from interleaved float samples, clamped to -1..1. The
 * Ogg path joins a named encoder to a muxer that writes into a string, sends the samples in
 * frames, and drains finished packets after each frame and again after the final flush. One Encode
 * object owns the libav objects, so each early return frees them. The WAV path uses no library: it
 * converts the samples first, because the 44-byte header needs their total size.
 */
#include "tests/common/AudioFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace testing_support {
namespace {

// `opaque` is the output string given to avio_alloc_context. Returning the full size tells
// libavformat that everything was taken.
int WriteToString(void* opaque, uint8_t* data, int size) {
  static_cast<std::string*>(opaque)->append(reinterpret_cast<const char*>(data), size_t(size));
  return size;
}

struct Encode {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVIOContext* io = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Encode() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    // avio_context_free does not free the buffer, so it goes first. It is taken from the context
    // because libavformat may have replaced the one originally passed in.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
    avformat_free_context(format);
  }
};

bool Drain(Encode& e, AVStream* stream) {
  for (;;) {
    int rc = avcodec_receive_packet(e.codec, e.packet);
    // EAGAIN means the encoder wants more input and EOF that it is fully flushed; both end the
    // loop normally.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    // The encoder counts in its own time base, while the muxer may have chosen another for the
    // stream when the header was written.
    av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
    e.packet->stream_index = stream->index;
    if (av_interleaved_write_frame(e.format, e.packet) < 0) return false;
  }
}

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
// Low half first, and low byte first within it: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

std::string OggFile(const std::string& encoder, int channels, int rate, const std::vector<float>& interleaved,
                    std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::string();
  };
  std::string out;
  // Declared after `out` and so destroyed before it, while the string its I/O context points to
  // still exists.
  Encode e;
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
  if (!codec) {
    return fail("no encoder " + encoder);
  }
  if (avformat_alloc_output_context2(&e.format, nullptr, "ogg", nullptr) < 0) {
    return fail("no Ogg muxer");
  }
  // Keeps volatile data out of the stream, so that equal input can give equal bytes; the codec
  // flag below does the same for the encoder.
  e.format->flags |= AVFMT_FLAG_BITEXACT;
  constexpr int kBuffer = 65536;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
  e.io = avio_alloc_context(buffer, kBuffer, 1, &out, nullptr, WriteToString, nullptr);
  e.format->pb = e.io;
  e.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  AVStream* stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(codec);
  e.codec->sample_rate = rate;
  av_channel_layout_default(&e.codec->ch_layout, channels);
  e.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  e.codec->time_base = AVRational{1, rate};
  e.codec->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
  e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
  // Must be set before avcodec_open2, which prepares the codec's header data.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int rc = avcodec_open2(e.codec, codec, nullptr); rc < 0) {
    return fail("cannot open " + encoder + " for " + std::to_string(channels) + " channels at " + std::to_string(rate) +
                " Hz (" + std::to_string(rc) + ")");
  }
  avcodec_parameters_from_context(stream->codecpar, e.codec);
  stream->time_base = e.codec->time_base;
  if (avformat_write_header(e.format, nullptr) < 0) {
    return fail("cannot write the Ogg header");
  }
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  const size_t total = interleaved.size() / size_t(channels);
  // Encoders that accept frames of varying size report 0, and then 4096 is used. 10000 sample
  // frames are sent as 4096, 4096 and 1808.
  const int frameSize = e.codec->frame_size > 0 ? e.codec->frame_size : 4096;
  for (size_t at = 0; at < total; at += size_t(frameSize)) {
    const int n = int(std::min(size_t(frameSize), total - at));
    // Releases the previous buffer and takes a new one each round, since the encoder may still
    // hold a reference to the old data.
    av_frame_unref(e.frame);
    e.frame->nb_samples = n;
    e.frame->format = e.codec->sample_fmt;
    e.frame->sample_rate = rate;
    av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout);
    if (av_frame_get_buffer(e.frame, 0) < 0) return fail("out of memory");
    const bool planar = av_sample_fmt_is_planar(e.codec->sample_fmt);
    const AVSampleFormat packed = av_get_packed_sample_fmt(e.codec->sample_fmt);
    for (int ch = 0; ch < channels; ++ch)
      for (int i = 0; i < n; ++i) {
        float v = std::clamp(interleaved[(at + size_t(i)) * size_t(channels) + size_t(ch)], -1.0f, 1.0f);
        // In stereo, frame 3 of channel 1 is source value 7. A planar format stores it at index 3
        // of plane 1, a packed one at index 7 of plane 0.
        size_t index = planar ? size_t(i) : size_t(i) * size_t(channels) + size_t(ch);
        uint8_t* plane = e.frame->extended_data[planar ? ch : 0];
        // The 32-bit case scales in double because a float would round 2147483647 up to
        // 2147483648, which no longer fits.
        if (packed == AV_SAMPLE_FMT_FLT)
          reinterpret_cast<float*>(plane)[index] = v;
        else if (packed == AV_SAMPLE_FMT_S16)
          reinterpret_cast<int16_t*>(plane)[index] = int16_t(std::lrint(v * 32767));
        else
          reinterpret_cast<int32_t*>(plane)[index] = int32_t(std::lrint(double(v) * 2147483647.0));
      }
    // The time base is 1/rate, so the position in sample frames is the timestamp.
    e.frame->pts = int64_t(at);
    if (avcodec_send_frame(e.codec, e.frame) < 0 || !Drain(e, stream)) {
      return fail("encoding failed");
    }
  }
  // A null frame starts the flush. Packets the encoder still holds come out in the Drain below,
  // which must happen before the trailer.
  avcodec_send_frame(e.codec, nullptr);
  if (!Drain(e, stream) || av_write_trailer(e.format) < 0) {
    return fail("cannot finish the Ogg stream");
  }
  avio_flush(e.io);
  return out;
}

std::string WavFile(int channels, int rate, int bits, const std::vector<float>& interleaved) {
  std::string data;
  for (float f : interleaved) {
    float v = std::clamp(f, -1.0f, 1.0f);
    // 8-bit WAV samples are unsigned around 128, so -1, 0 and 1 become 1, 128 and 255. 16-bit
    // samples are signed.
    if (bits == 8)
      data += char(uint8_t(std::lrint(v * 127) + 128));
    else
      Put16(data, uint16_t(int16_t(std::lrint(v * 32767))));
  }
  const int blockAlign = channels * bits / 8;
  std::string w = "RIFF";
  // Counts everything after the first 8 bytes: 36 more header bytes plus the samples, so 100 data
  // bytes give 136.
  Put32(w, uint32_t(36 + data.size()));
  w += "WAVEfmt ";
  Put32(w, 16);
  Put16(w, 1);
  Put16(w, uint32_t(channels));
  Put32(w, uint32_t(rate));
  Put32(w, uint32_t(rate * blockAlign));
  Put16(w, uint32_t(blockAlign));
  Put16(w, uint32_t(bits));
  w += "data";
  Put32(w, uint32_t(data.size()));
  return w + data;
}

}  // namespace testing_support
