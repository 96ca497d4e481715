/*
 * Builds a whole WAV file in memory, a 44-byte header and then the samples, with numbers stored
 * low byte first whatever the machine's own order.
 */
#include "tools/assetgen/WavWriter.h"

#include <cmath>
#include <cstdint>

namespace {

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFFu));
}

void PutU16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFFu));
  out.push_back(char((v >> 8) & 0xFFu));
}

}  // namespace

std::string WavWriter::Mono16(const std::vector<double>& samples, int sampleRate) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes of tag and length: 44 - 8 = 36.
  PutU32(out, 36 + dataBytes);
  out += "WAVE";
  out += "fmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // channels
  PutU32(out, uint32_t(sampleRate));
  PutU32(out, uint32_t(sampleRate) * 2);  // bytes per second
  PutU16(out, 2);                         // bytes per frame
  PutU16(out, 16);                        // bits per sample
  out += "data";
  PutU32(out, dataBytes);
  for (double s : samples) {
    double c = s < -1 ? -1 : (s > 1 ? 1 : s);
    // Full scale is symmetric: 1 gives 32767 and -1 gives -32767.
    int v = int(std::floor(c * 32767 + 0.5));
    PutU16(out, uint16_t(int16_t(v)));
  }
  return out;
}
