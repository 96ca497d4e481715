#include "app/PrefsDump.h"

#include <charconv>
#include <cmath>

#include "app/AutomationRunner.h"
#include "engine/core/Engine.h"
#include "engine/prefs/FilePrefs.h"
#include "state/AdvancedPlayerPrefs.h"

using nlohmann::ordered_json;

namespace {

// Preferences may hold any bytes; a JSON dump wants UTF-8.
std::string Utf8(const std::string& s) {
  std::string quoted = ordered_json(s).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  return ordered_json::parse(quoted).get<std::string>();
}

// The double nearest to the float's shortest text, so 0.1f shows as 0.1 like in the
// file rather than as 0.10000000149011612. Not finite: null.
ordered_json FloatJson(float f) {
  if (!std::isfinite(f)) return nullptr;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  return d;
}

}  // namespace

void PrefsDump::Install(engine::Engine& engine) {
  AdvancedPlayerPrefs::Init();
  AutomationRunner::AddDumpSection("filePrefs", [] { return Section(); });
}

ordered_json PrefsDump::Section() {
  engine::Engine* e = engine::Engine::TryGet();
  if (!e) return nullptr;
  ordered_json section = ordered_json::object();
  for (const auto& [key, value] : e->filePrefs().Entries()) {
    ordered_json v;
    if (auto* s = std::get_if<std::string>(&value))
      v = Utf8(*s);
    else if (auto* f = std::get_if<float>(&value))
      v = FloatJson(*f);
    else
      std::visit([&v](const auto& x) { v = x; }, value);
    section[Utf8(key)] = {{"type", engine::FilePrefs::TypeName(value)}, {"value", v}};
  }
  return section;
}
