#include "analytics/PavoEventJsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace PavoEventSystem {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at `p` (1 to 4), or 0 when it is not one.
size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
  unsigned char c = p[0];
  size_t n;
  unsigned min;
  unsigned cp;
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
    min = 0x80;
    cp = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    min = 0x800;
    cp = c & 0x0f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    min = 0x10000;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (size_t(end - p) < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3f);
  }
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return n;
}

// Whether any of the 8 bytes in `w` needs a look: a control character, '"', '\\' or a
// byte of a multi-byte sequence.
inline bool NeedsLook(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  auto hasZero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  uint64_t control = (w - 0x2020202020202020ull) & ~w & kHigh;
  return ((w & kHigh) | control | hasZero(w ^ (kOnes * '"')) | hasZero(w ^ (kOnes * '\\'))) != 0;
}

}  // namespace

bool PavoEventJsonWriter::IsPlainAscii(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  for (; end - p >= 8; p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if (NeedsLook(w)) return false;
  }
  for (; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) return false;
  }
  return true;
}

void PavoEventJsonWriter::AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const auto* run = p;  // start of bytes that go out as they are
  while (p < end) {
    // Plain ASCII goes eight bytes at a time.
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      if (NeedsLook(w)) break;
      p += 8;
    }
    if (p == end) break;
    unsigned char c = *p;
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++p;
      continue;
    }
    if (c >= 0x80) {
      size_t n = Utf8Length(p, end);
      if (n) {
        p += n;
        continue;
      }
    }
    out.append(reinterpret_cast<const char*>(run), size_t(p - run));
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      default:
        if (c < 0x20) {
          char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
          out.append(u, 6);
        } else {
          out.append("\xef\xbf\xbd");  // U+FFFD for a byte that starts no valid sequence
        }
    }
    ++p;
    run = p;
  }
  out.append(reinterpret_cast<const char*>(run), size_t(p - run));
  out.push_back('"');
}

void PavoEventJsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_) out_.push_back(',');
  first_ = false;
}

void PavoEventJsonWriter::Open(char c) {
  Separate();
  out_.push_back(c);
  first_ = true;
}

void PavoEventJsonWriter::Close(char c) {
  out_.push_back(c);
  first_ = false;
  afterKey_ = false;
}

void PavoEventJsonWriter::Key(std::string_view key) {
  Separate();
  out_.push_back('"');
  out_.append(key);
  out_.append("\":", 2);
  afterKey_ = true;
}

void PavoEventJsonWriter::String(std::string_view value) {
  Separate();
  AppendQuoted(out_, value);
}

void PavoEventJsonWriter::Bool(bool value) {
  Separate();
  if (value)
    out_.append("true", 4);
  else
    out_.append("false", 5);
}

void PavoEventJsonWriter::Int(int64_t value) {
  Separate();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out_.append(buf, size_t(r.ptr - buf));
}

void PavoEventJsonWriter::Double(double value) {
  Separate();
  if (!std::isfinite(value)) {
    out_.append("0.0", 3);
    return;
  }
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string_view text(buf, size_t(r.ptr - buf));
  out_.append(text);
  // Keeps the value a floating-point number for readers that tell them apart.
  if (text.find_first_of(".e") == std::string_view::npos) out_.append(".0", 2);
}

}  // namespace PavoEventSystem
