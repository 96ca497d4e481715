/*
 * Copies a batch's JSON from input to output in one forward pass, leaving out event members that
 * carry no information. A Scanner checks the syntax and hands out views of whole tokens, and an
 * Out writes the bytes that stay. TrimBehaviorEventsInto walks the top-level members, passes the
 * events array to TrimEvents, which calls TrimElement for each entry, and copies other values
 * whole. Texts and numbers keep their spelling, since nothing is decoded. A syntax error can turn
 * up after output was written, so the result counts only on true.
 */
#include "analytics/PavoEventTrimming.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace PavoEventSystem::PavoEventTrimming {
namespace {

// The high bit of each of the 8 bytes of `w` (little-endian) that ends or escapes a text
// or is a control character; exact up to the first such byte, which is all that is used.
static_assert(std::endian::native == std::endian::little, "the text scan reads bytes in little-endian words");

inline uint64_t TextStops(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  auto hasZero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  // Bytes of multi-byte sequences (high bit set) pass: only ASCII can stop a text.
  uint64_t control = (w - 0x2020202020202020ull) & ~w & kHigh;
  // XOR with a repeated character turns a matching byte into 0, which hasZero flags. A borrow in
  // the subtractions moves only to higher bytes, which come later in the text, so a false flag can
  // only follow a true one.
  return control | hasZero(w ^ (kOnes * '"')) | hasZero(w ^ (kOnes * '\\'));
}

enum class Kind { String, Number, True, False, Null, Object, Array };

// The view points into the scanned input, so a token must not outlive that text.
struct Token {
  Kind kind;
  std::string_view raw;
  bool zero = false;  // numbers: every digit of the mantissa is 0
};

// A single cursor over the input that is never rewound. After String or Value returns false it may
// stand inside a token, so the caller has to give up the whole pass.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool AtEnd() const { return p_ == end_; }
  bool Peek(char c) const { return p_ < end_ && *p_ == c; }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++p_;
    return true;
  }

  bool String(std::string_view& raw) {
    const char* start = p_;
    if (!Take('"')) return false;
    while (p_ < end_) {
      // Straight to the next byte that needs a look, eight bytes at a time.
      while (end_ - p_ >= 8) {
        uint64_t w;
        std::memcpy(&w, p_, 8);
        if (uint64_t stops = TextStops(w)) {
          // The flag is the top bit of its byte: a stop in the third byte sets bit 23, and 23 / 8
          // = 2 bytes are skipped.
          p_ += __builtin_ctzll(stops) / 8;
          break;
        }
        p_ += 8;
      }
      if (p_ >= end_) break;
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        // Both quotes belong to the view, which Kept and the "events" comparison count on.
        raw = std::string_view(start, size_t(p_ - start));
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++p_ >= end_) return false;
        char e = *p_;
        if (e == 'u') {
          for (int i = 0; i < 4; ++i) {
            if (++p_ >= end_ || !IsHex(*p_)) return false;
          }
        } else if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't') {
          return false;
        }
      }
      ++p_;
    }
    return false;
  }

  // Any value; nested arrays and objects are checked and spanned whole.
  bool Value(Token& t, int depth) {
    // Bounds the recursion between Value and Container. An empty array at depth 64 passes, but one
    // with an element fails, because the element is at depth 65.
    if (depth > kMaxDepth || p_ >= end_) return false;
    const char* start = p_;
    char c = *p_;
    if (c == '"') {
      t.kind = Kind::String;
      return String(t.raw);
    }
    if (c == '{' || c == '[') {
      t.kind = c == '{' ? Kind::Object : Kind::Array;
      if (!Container(depth)) return false;
      t.raw = std::string_view(start, size_t(p_ - start));
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      t.kind = Kind::Number;
      return Number(t);
    }
    // What follows the word is not checked here: in "truex" the x fails in the caller, which
    // expects a comma or a closing bracket.
    if (Literal("true")) {
      t.kind = Kind::True;
    } else if (Literal("false")) {
      t.kind = Kind::False;
    } else if (Literal("null")) {
      t.kind = Kind::Null;
    } else {
      return false;
    }
    t.raw = std::string_view(start, size_t(p_ - start));
    return true;
  }

 private:
  static bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Literal(std::string_view word) {
    if (size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool Number(Token& t) {
    const char* start = p_;
    bool nonZero = false;
    Take('-');
    if (Take('0')) {
      // a leading zero stands alone
    } else if (p_ < end_ && *p_ >= '1' && *p_ <= '9') {
      nonZero = true;
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    } else {
      return false;
    }
    if (Take('.')) {
      if (p_ >= end_ || !IsDigit(*p_)) return false;
      while (p_ < end_ && IsDigit(*p_)) nonZero |= *p_++ != '0';
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ >= end_ || !IsDigit(*p_)) return false;
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    t.raw = std::string_view(start, size_t(p_ - start));
    // Exponent digits do not count: -0, 0.00 and 0e5 are zero, 0.05 is not.
    t.zero = !nonZero;
    return true;
  }

  bool Container(int depth) {
    bool object = *p_ == '{';
    char close = object ? '}' : ']';
    ++p_;
    SkipSpace();
    if (Take(close)) return true;
    for (;;) {
      if (object) {
        std::string_view key;
        if (!String(key)) return false;
        SkipSpace();
        if (!Take(':')) return false;
        SkipSpace();
      }
      Token inner;
      if (!Value(inner, depth + 1)) return false;
      SkipSpace();
      if (Take(close)) return true;
      // After a comma another member or element must follow, so "[1,]" fails when Value meets the
      // bracket.
      if (!Take(',')) return false;
      SkipSpace();
    }
  }

  const char* p_;
  const char* end_;
};

// The trimmed text, written into room of the input's size: trimming never lengthens.
class Out {
 public:
  // Only grows the text, so a reused buffer keeps its room until Finish cuts it to the written
  // length. The Put calls check no bounds and w_ points into the text, so the text must not be
  // resized in between.
  Out(std::string& text, size_t room) : text_(text) {
    if (text_.size() < room) text_.resize(room);
    w_ = text_.data();
  }
  void Put(char c) { *w_++ = c; }
  void Put(std::string_view s) {
    std::memcpy(w_, s.data(), s.size());
    w_ += s.size();
  }
  void Finish() { text_.resize(size_t(w_ - text_.data())); }

 private:
  std::string& text_;
  char* w_;
};

bool Kept(const Token& t) {
  switch (t.kind) {
    case Kind::True: return true;
    // The raw text includes its quotes, so "" has size 2.
    case Kind::String: return t.raw.size() > 2;
    case Kind::Number: return !t.zero;
    default: return false;
  }
}

// One element of "events": an object is written with its kept members only; anything
// else as it is.
bool TrimElement(Scanner& s, Out& out) {
  if (!s.Peek('{')) {
    Token t;
    if (!s.Value(t, 2)) return false;
    out.Put(t.raw);
    return true;
  }
  s.Take('{');
  out.Put('{');
  s.SkipSpace();
  if (s.Take('}')) {
    out.Put('}');
    return true;
  }
  // Tracks kept members, not read ones: {"a":0,"b":1,"c":""} becomes {"b":1} without a stray
  // comma.
  bool first = true;
  for (;;) {
    std::string_view key;
    if (!s.String(key)) return false;
    s.SkipSpace();
    if (!s.Take(':')) return false;
    s.SkipSpace();
    Token value;
    if (!s.Value(value, 3)) return false;
    if (Kept(value)) {
      if (!first) out.Put(',');
      first = false;
      const char* end = value.raw.data() + value.raw.size();
      // The value starts right behind the colon, so key, colon and value are contiguous and go out
      // in one copy. With whitespace around the colon they are written in three parts.
      if (value.raw.data() == key.data() + key.size() + 1) {
        out.Put(std::string_view(key.data(), size_t(end - key.data())));  // "key":value as it stands
      } else {
        out.Put(key);
        out.Put(':');
        out.Put(value.raw);
      }
    }
    s.SkipSpace();
    if (s.Take('}')) break;
    if (!s.Take(',')) return false;
    s.SkipSpace();
  }
  out.Put('}');
  return true;
}

bool TrimEvents(Scanner& s, Out& out) {
  s.Take('[');
  out.Put('[');
  s.SkipSpace();
  if (s.Take(']')) {
    out.Put(']');
    return true;
  }
  for (bool first = true;; first = false) {
    if (!first) out.Put(',');
    if (!TrimElement(s, out)) return false;
    s.SkipSpace();
    if (s.Take(']')) break;
    if (!s.Take(',')) return false;
    s.SkipSpace();
  }
  out.Put(']');
  return true;
}

}  // namespace

std::optional<std::string> TrimBehaviorEvents(std::string_view json) {
  std::string out;
  if (!TrimBehaviorEventsInto(json, out)) return std::nullopt;
  return out;
}

bool TrimBehaviorEventsInto(std::string_view json, std::string& text) {
  Scanner s(json);
  Out out(text, json.size());
  s.SkipSpace();
  if (!s.Take('{')) return false;
  out.Put('{');
  s.SkipSpace();
  if (!s.Take('}')) {
    for (bool first = true;; first = false) {
      std::string_view key;
      if (!s.String(key)) return false;
      s.SkipSpace();
      if (!s.Take(':')) return false;
      s.SkipSpace();
      if (!first) out.Put(',');
      out.Put(key);
      out.Put(':');
      // Compared as spelled, quotes included. Only a top-level member gets here; an "events"
      // inside another value is copied with that value, and one that is not an array is copied
      // whole.
      if (key == "\"events\"" && s.Peek('[')) {
        if (!TrimEvents(s, out)) return false;
      } else {
        Token value;
        if (!s.Value(value, 1)) return false;
        out.Put(value.raw);
      }
      s.SkipSpace();
      if (s.Take('}')) break;
      if (!s.Take(',')) return false;
      s.SkipSpace();
    }
  }
  out.Put('}');
  s.SkipSpace();
  // Text behind the closing brace, as in "{} x", makes the whole input invalid.
  if (!s.AtEnd()) return false;
  out.Finish();
  return true;
}

}  // namespace PavoEventSystem::PavoEventTrimming
