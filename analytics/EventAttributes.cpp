/*
 * Keeps event attributes in a small list searched from the front, so keys stay unique and in the
 * order of their first use. Text that reads as a plain decimal can be stored as a float, and
 * BaseParams builds the starting set that callers extend.
 */
#include "analytics/EventAttributes.h"

#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/util/Settings.h"

namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Read once, on the first call, and reused for the rest of the run.
const std::string& SystemVersion() {
  static const std::string text = engine::ReadDeviceFacts().osVersion;
  return text;
}

}  // namespace

void EventAttributes::Set(const std::string& key, Value value) {
  for (Entry& e : entries_)
    if (e.key == key) {
      e.value = std::move(value);
      return;
    }
  entries_.push_back({key, std::move(value)});
}

void EventAttributes::SetNumberOrText(const std::string& key, const std::string& text) {
  if (std::optional<float> f = AsFloat(text))
    Set(key, *f);
  else
    Set(key, text);
}

const EventAttributes::Value* EventAttributes::Find(std::string_view key) const {
  for (const Entry& e : entries_)
    if (e.key == key) return &e.value;
  return nullptr;
}

std::optional<float> EventAttributes::AsFloat(std::string_view text) {
  size_t dot = text.find('.');
  // Both sides of the first dot must be non-empty digits: "1." fails on its empty right side,
  // "1.5.2" on "5.2", and "-1.5" on its sign, so negative numbers stay text.
  if (dot == std::string_view::npos || !AllDigits(text.substr(0, dot)) || !AllDigits(text.substr(dot + 1)))
    return std::nullopt;
  float value = 0;
  // from_chars ignores the locale, so the dot is the decimal separator everywhere.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // Out of float range stays text rather than turning into infinity.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

EventAttributes EventAttributes::BaseParams() {
  EventAttributes out;
  engine::Engine* e = engine::Engine::TryGet();
  out.Set("appVersion", e ? e->settings().GetString("app.version") : std::string());
  out.Set("deviceModel", e ? e->settings().GetString("device.model") : std::string());
  out.Set("systemVersion", SystemVersion());
  return out;
}
