#pragma once
// Appends JSON to a string in the order the calls come, without building a document:
// the batches' wire and stored form, whose field order is part of the format. Text is
// written as valid UTF-8 JSON whatever bytes it holds (a broken sequence becomes
// U+FFFD), so every batch parses at the collector.

#include <cstdint>
#include <string>
#include <string_view>

namespace PavoEventSystem {

class PavoEventJsonWriter {
 public:
  explicit PavoEventJsonWriter(std::string& out) : out_(out) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // `key` is a plain ASCII name without characters that need escaping.
  void Key(std::string_view key);

  void String(std::string_view value);
  void Bool(bool value);
  void Int(int64_t value);
  // Finite values in their shortest round-trip form with a decimal point or exponent
  // ("0.0", "1.5", "1e+300"); values that are not finite, which JSON cannot hold, as 0.0.
  void Double(double value);

  template <class T>
  void Field(std::string_view key, const T& value) {
    if (omitEmptyFields && IsEmpty(value)) return;
    Key(key);
    Value(value);
  }

  // While set, Field() leaves out fields whose value is false, "" or 0 (the behavior
  // channel's trimmed records).
  bool omitEmptyFields = false;

  // The quoted, escaped form of `text`, appended to `out`.
  static void AppendQuoted(std::string& out, std::string_view text);
  // True when `text` goes into JSON as it is: printable ASCII without '"' and '\\'.
  static bool IsPlainAscii(std::string_view text);

 private:
  static bool IsEmpty(const std::string& v) { return v.empty(); }
  static bool IsEmpty(bool v) { return !v; }
  static bool IsEmpty(int32_t v) { return v == 0; }
  static bool IsEmpty(int64_t v) { return v == 0; }
  static bool IsEmpty(double v) { return v == 0; }
  void Value(const std::string& v) { String(v); }
  void Value(bool v) { Bool(v); }
  void Value(int32_t v) { Int(v); }
  void Value(int64_t v) { Int(v); }
  void Value(double v) { Double(v); }
  void Open(char c);
  void Close(char c);
  void Separate();

  std::string& out_;
  bool first_ = true;
  bool afterKey_ = false;
};

}  // namespace PavoEventSystem
