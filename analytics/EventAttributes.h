#pragma once
// The attributes of an event as the Fabric Answers and Facebook app-event services take
// them: keys in the order they were set (setting a key again replaces its value in
// place), each value a text or a 32-bit float.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class EventAttributes {
 public:
  using Value = std::variant<std::string, float>;
  struct Entry {
    std::string key;
    Value value;
  };

  void Set(const std::string& key, Value value);
  // Sets `text` as a float when it reads as one (AsFloat), else as the text itself.
  void SetNumberOrText(const std::string& key, const std::string& text);
  const std::vector<Entry>& entries() const { return entries_; }
  const Value* Find(std::string_view key) const;
  bool empty() const { return entries_.empty(); }

  // The float of `text` when it is ASCII digits, a dot and ASCII digits ("1.5", not
  // "1", ".5", "1.5.2" or "1e5"), and that float is finite; else none.
  static std::optional<float> AsFloat(std::string_view text);

  // The base parameters every Fabric and Facebook event carries: "appVersion" (the
  // setting "app.version"), "deviceModel" (the setting "device.model") and
  // "systemVersion" (the operating system's name and release), each "" when unknown.
  // Main thread (reads the engine's settings; without an engine the first two are "").
  static EventAttributes BaseParams();

 private:
  std::vector<Entry> entries_;
};
